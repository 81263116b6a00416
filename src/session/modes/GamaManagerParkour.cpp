/*
 * Starts and retries runs on a Parkour map. Start wires the GameManager, hands it the map's depth
 * setting, draws the map's scene and begins the first run; StartGame alone is enough for a later
 * run. Both StartGame and baslangicAyarlama place the player through the same helper, which
 * announces the map change only when placement worked.
 */
#include "session/modes/GamaManagerParkour.h"

#include "level/objects/LevelObjectLinks.h"
#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Log;

void GamaManagerParkour::Start() {
    if (Yeniden()) return;
    Baglantilar();
    // Set before StartGame, so the run begins with this map's depth setting already in the
    // GameManager.
    if (GameManager* g = gm.get()) g->cameraDepthActive = cameraDepthMode;
    // Called here and not in StartGame, so starting another run leaves the snow and the drawn
    // scene alone.
    SkyBoxAyarla();
    StartGame();
}

void GamaManagerParkour::Baglantilar() { Baglan("GamaManagerParkour couldn't find global GameManager"); }

void GamaManagerParkour::StartGame() {
    GameManager* g = Oturum("no run starts");
    if (!g) return;
    if (!Yerles()) {
        Log::Error("GamaManagerParkour: the player cannot be placed, no run starts");
        return;
    }
    g->StartGame();
    GameManagerHelpers::EditordenBaslatmaFixi();
}

void GamaManagerParkour::baslangicAyarlama() { Yerles(); }

bool GamaManagerParkour::Yerles() {
    if (!Yerlestir(baslangicParkour, "baslangicParkour")) return false;
    NotifyMapChanged();
    return true;
}

void GamaManagerParkour::SkyBoxAyarla() {
    Kar(particle_karlar);
    auto it = GameState::ParkourSceneNames.find(GameState::ParkourMap);
    // A selection with no entry in the table passes an empty scene name on.
    HaritaSahnesiniEtkinlestir(it != GameState::ParkourSceneNames.end() ? it->second : std::string());
}

void GamaManagerParkour::Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) g->Olay_OyuncuDustu(gonderen, veri);
}

void GamaManagerParkour::Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) {
        g->Olay_LevelTamamlandi(gonderen, veri);
        g->Olay_OyuncuDustu(gonderen, veri);
    }
}

}  // namespace zelto
