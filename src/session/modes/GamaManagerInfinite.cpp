/*
 * Runs an Infinite session on top of the shared GameManager: Start wires it, starts the run, and
 * then activates the chosen map's scene and shortens the view distance. Whether the player is
 * moved to the start depends on GameState::scoreBoardRewarded, which StartGame reads and
 * baslangicAyarlama clears. Falls are passed on, and a completion is passed on as both a
 * completion and a fall.
 */
#include "session/modes/GamaManagerInfinite.h"

#include "persistence/CachedPrefs.h"
#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Log;

void OperationTamamlandiKaydet() { CachedPrefs::SetInt(PInt::OperationTamamlandiSafeBounce, 1); }

void GamaManagerInfinite::Awake() {
    // Set before the base class runs, so anything its Awake reaches can already find this manager.
    i = this;
    ModeManagerBase::Awake();
}

void GamaManagerInfinite::Start() {
    if (Yeniden()) return;
    Baglantilar();
    StartGame();
    // A map without an entry in the table gives an empty scene name.
    auto it = GameState::InfiniteSceneNames.find(GameState::InfiniteMap);
    HaritaSahnesiniEtkinlestir(it != GameState::InfiniteSceneNames.end() ? it->second : std::string());
    KameraUzakligi(KameraUzak);
}

void GamaManagerInfinite::Baglantilar() { Baglan("GamaManagerOperation couldn't find global GameManager"); }

void GamaManagerInfinite::StartGame() {
    GameManager* g = Oturum("no run starts");
    if (!g) return;
    // The flag is tested first, so a rewarded continue skips the placement altogether and cannot
    // fail on it.
    if (!GameState::scoreBoardRewarded && !Yerlestir(baslangicInfinite, "baslangicInfinite")) {
        Log::Error("GamaManagerInfinite: the player cannot be placed, no run starts");
        return;
    }
    SkyBoxAyarla();
    g->StartGame();
}

void GamaManagerInfinite::baslangicAyarlama() {
    // Cleared so that the next StartGame places the player at the start again.
    GameState::scoreBoardRewarded = false;
    Yerlestir(baslangicInfinite, "baslangicInfinite");
}

void GamaManagerInfinite::SkyBoxAyarla() { Kar(false); }

void GamaManagerInfinite::Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) g->Olay_OyuncuDustu(gonderen, veri);
}

void GamaManagerInfinite::Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) {
        g->Olay_LevelTamamlandi(gonderen, veri);
        // The completion goes first, so the GameManager has handled it before the fall.
        g->Olay_OyuncuDustu(gonderen, veri);
    }
    // Outside the check, so the mark is saved even without a GameManager.
    OperationTamamlandiKaydet();
}

}  // namespace zelto
