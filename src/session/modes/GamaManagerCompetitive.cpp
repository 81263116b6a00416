/*
 * Runs a Competitive session on top of the shared GameManager: it finds the start point and sky
 * chooser, places the player, starts the run and passes falls and completions on. Start wires the
 * GameManager first, since StartGame and the event handlers go through it, then sets the sky and
 * starts. A fall is remembered in playerDustu, which makes the next SkyBoxAyarla choose a new sky.
 */
#include "session/modes/GamaManagerCompetitive.h"

#include "level/objects/LevelObjectLinks.h"
#include "level/objects/RandomSkybox.h"
#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Log;

// `sahibi` only names the caller in the error text, as both modes share this function.
void OrtakSkyBox(RandomSkybox* sky, bool playerDustu, const char* sahibi) {
    if (!sky) {
        Log::Error(std::string(sahibi) + ": no randomSkybox, the sky is left as it is");
        return;
    }
    if (GameState::downRandomSky == -1 || playerDustu) {
        sky->SkyboxDegistirRandom();
        return;
    }
    // A sky index from another scene's chooser may not exist here: choose anew then.
    if (!sky->SkyboxDegistir(GameState::downRandomSky)) sky->SkyboxDegistirRandom();
}

void GamaManagerCompetitive::YollariCoz() {
    Coz("baslangicCompetitive", baslangicCompetitive);
    if (!randomSkyboxYol.empty()) {
        // An empty path skips the lookup without a message here; if no chooser is set by then,
        // OrtakSkyBox reports it.
        randomSkybox = ResolveComponent<RandomSkybox>(*this, randomSkyboxYol);
        if (!randomSkybox) Log::Error("GamaManagerCompetitive: randomSkybox '" + randomSkyboxYol + "' is no RandomSkybox");
    }
}

// The mode check keeps this manager idle when the Casual one in the same scene is meant to run.
void GamaManagerCompetitive::Start() {
    if (Yeniden() || GameState::OyunMode != OyunMode::Competitive) return;
    Baglantilar();
    SkyBoxAyarla();
    StartGame();
}

void GamaManagerCompetitive::Baglantilar() { Baglan("GamaManagerCompetitive couldn't find global GameManager"); }

void GamaManagerCompetitive::StartGame() {
    GameManager* g = Oturum("no run starts");
    if (!g) return;
    // Placement comes before the run starts, so a missing start point leaves no run going with the
    // player in the wrong place.
    if (!Yerles()) {
        Log::Error("GamaManagerCompetitive: the player cannot be placed, no run starts");
        return;
    }
    g->StartGame();
}

void GamaManagerCompetitive::baslangicAyarlama() { Yerles(); }

// The map change is announced only once the player really stands at the start.
bool GamaManagerCompetitive::Yerles() {
    if (!Yerlestir(baslangicCompetitive, "baslangicCompetitive")) return false;
    NotifyMapChanged();
    return true;
}

void GamaManagerCompetitive::SkyBoxAyarla() {
    Kar(true);
    OrtakSkyBox(randomSkybox.get(), playerDustu, "GamaManagerCompetitive");
}

void GamaManagerCompetitive::Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) {
    // Set before the GameManager is looked up, so the fall counts for the sky even without one.
    playerDustu = true;
    if (GameManager* g = gm.get()) g->Olay_OyuncuDustu(gonderen, veri);
}

void GamaManagerCompetitive::Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) {
    GameManager* g = gm.get();
    if (!g) return;
    g->Olay_LevelTamamlandi(gonderen, veri);
    // The crown and the panel are each optional; a missing one does not keep the other from
    // showing.
    if (engine::GameObject* tac = g->m_oyunSonuTacAnimasyonu.get()) tac->SetActive(true);
    if (engine::GameObject* panel = g->m_PanelRankedEndGame.get()) panel->SetActive(true);
}

}  // namespace zelto
