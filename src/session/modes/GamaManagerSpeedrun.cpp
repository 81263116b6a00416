/*
 * Runs the Speedrun maps and decides whether a new run begins at the start point or where the
 * player already is. That choice hangs on GameState::scoreBoardRewarded, which StartGame reads and
 * baslangicAyarlama clears.
 */
#include "session/modes/GamaManagerSpeedrun.h"

#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Log;

void GamaManagerSpeedrun::Awake() {
    i = this;
    ModeManagerBase::Awake();
}

void GamaManagerSpeedrun::Start() {
    if (Yeniden()) return;
    Baglantilar();
    StartGame();
    // Reached even when StartGame returned early, so the map is drawn with its long view distance
    // although no run began.
    auto it = GameState::SpeedrunSceneNames.find(GameState::SpeedrunMap);
    HaritaSahnesiniEtkinlestir(it != GameState::SpeedrunSceneNames.end() ? it->second : std::string());
    KameraUzakligi(KameraUzak);
}

void GamaManagerSpeedrun::Baglantilar() { Baglan("GamaManagerOperation couldn't find global GameManager"); }

void GamaManagerSpeedrun::StartGame() {
    GameManager* g = Oturum("no run starts");
    if (!g) return;
    // With the reward flag set, the short-circuit skips Yerlestir altogether and the player keeps
    // its position; otherwise a failed placement stops the run.
    if (!GameState::scoreBoardRewarded && !Yerlestir(baslangic, "baslangic")) {
        Log::Error("GamaManagerSpeedrun: the player cannot be placed, no run starts");
        return;
    }
    SkyBoxAyarla();
    g->StartGame();
}

void GamaManagerSpeedrun::baslangicAyarlama() {
    // Clears the reward flag, so the next StartGame uses the start point again.
    GameState::scoreBoardRewarded = false;
    Yerlestir(baslangic, "baslangic");
}

void GamaManagerSpeedrun::SkyBoxAyarla() { Kar(false); }

void GamaManagerSpeedrun::Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) g->Olay_OyuncuDustu(gonderen, veri);
}

void GamaManagerSpeedrun::Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) {
        g->Olay_LevelTamamlandi(gonderen, veri);
        g->Olay_OyuncuDustu(gonderen, veri);
    }
}

}  // namespace zelto
