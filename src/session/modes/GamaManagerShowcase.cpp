/*
 * Puts the player on display on a start point without starting a run. Start wires the GameManager,
 * then StartGame hides the HUD and hands over to baslangicAyarlama, which freezes and places the
 * body. Unlike the run modes, StartGame here never calls the GameManager's own StartGame.
 */
#include "session/modes/GamaManagerShowcase.h"

#include "level/objects/LevelObjectLinks.h"
#include "platform/physics/Rigidbody.h"
#include "session/GameManager.h"
#include "shared/GameState.h"

namespace zelto {

void GamaManagerShowcase::Start() {
    if (Yeniden()) return;
    Baglantilar();
    StartGame();
}

void GamaManagerShowcase::Baglantilar() { Baglan("GamaManagerShowcase couldn't find global GameManager"); }

void GamaManagerShowcase::StartGame() {
    GameManager* g = Oturum("the showcase is not shown");
    if (!g) return;
    g->ShowcaseHudGizle();
    baslangicAyarlama();
}

void GamaManagerShowcase::baslangicAyarlama() {
    // Made kinematic before it is placed, so physics cannot move the body off the start point; it
    // stays frozen even when the placement fails.
    if (engine::Rigidbody* rb = OyuncuGovdesi()) rb->isKinematic(true);
    if (Yerlestir(baslangicShowcase, "baslangicShowcase")) NotifyMapChanged();
}

void GamaManagerShowcase::SkyBoxAyarla() {
    if (GameManager* g = gm.get()) g->SurfSkyboxAyarla(GameState::mapIdx);
}

void GamaManagerShowcase::Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) g->Olay_OyuncuDustu(gonderen, veri);
}

void GamaManagerShowcase::Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) {
        g->Olay_LevelTamamlandi(gonderen, veri);
        g->Olay_OyuncuDustu(gonderen, veri);
    }
}

}  // namespace zelto
