/*
 * Runs the operation map from wiring to completion. Start wires the GameManager and then calls
 * StartGame, which places the player, sets the snow and the drawn scene, and only then starts the
 * run. If the player cannot be placed, StartGame stops before the sky or the run is touched. Falls
 * and completions are handed on to the GameManager, and a completion is also recorded here.
 */
#include "session/modes/GamaManagerOperation.h"

#include "level/objects/LevelObjectLinks.h"
#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/modes/GamaManagerInfinite.h"

namespace zelto {
using engine::Log;

void GamaManagerOperation::Start() {
    if (Yeniden()) return;
    Baglantilar();
    StartGame();
}

void GamaManagerOperation::Baglantilar() { Baglan("GamaManagerOperation couldn't find global GameManager"); }

void GamaManagerOperation::StartGame() {
    GameManager* g = Oturum("no run starts");
    if (!g) return;
    if (!Yerles()) {
        Log::Error("GamaManagerOperation: the player cannot be placed, no run starts");
        return;
    }
    SkyBoxAyarla();
    g->StartGame();
}

void GamaManagerOperation::baslangicAyarlama() { Yerles(); }

bool GamaManagerOperation::Yerles() {
    if (!Yerlestir(baslangicOperationSafe, "baslangicOperationSafe")) return false;
    NotifyMapChanged();
    return true;
}

void GamaManagerOperation::SkyBoxAyarla() {
    Kar(true);
    auto it = GameState::ParkourSceneNames.find(GameState::ParkourMap);
    HaritaSahnesiniEtkinlestir(it != GameState::ParkourSceneNames.end() ? it->second : std::string());
}

void GamaManagerOperation::Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) g->Olay_OyuncuDustu(gonderen, veri);
}

void GamaManagerOperation::Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) {
        g->Olay_LevelTamamlandi(gonderen, veri);
        // A completion goes through the fall handling as well, after the completion handling has
        // finished.
        g->Olay_OyuncuDustu(gonderen, veri);
    }
    // Stands outside the null check, so the completion is recorded even when no GameManager is
    // wired.
    OperationTamamlandiKaydet();
}

}  // namespace zelto
