/*
 * Runs one play session on top of the base scene. Awake publishes the session in GameState,
 * connects the buttons and level objects to it and loads the selected map; Start then finds the
 * player, sets gravity and holds the player still. The map's mode manager registers itself in
 * GameState::GameManager. Score and time come from their managers and feed the saved total, the
 * rank and the scoreboard. The rank panel compares against rank_id, so that must hold the earlier
 * rank before NewRank3DGoster is called.
 */
#include "session/GameManager.h"

#include <cctype>
#include <cstdio>

#include "economy/InventoryHelpers.h"
#include "level/LevelSonu.h"
#include "level/ScoreManager.h"
#include "level/TimeManager.h"
#include "level/objects/LevelObjectLinks.h"
#include "movement/ButonManager.h"
#include "movement/InputData.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "shared/Counters.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Renderer.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/media/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "session/AnalyticsDurum.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"
#include "shared/IGameManager.h"
#include "session/ScoreBoardManager.h"

namespace zelto {
using engine::Log;
using engine::Vector3;

namespace {
// Seconds after the map scene's arrival by which its mode manager must have registered.
constexpr float kModeManagerGrace = 1.0f;

std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold for bytes outside ASCII.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The navigation buttons reach the session through the registration slots, so the hooks stay
// valid (and harmless) after the session is gone.
void WireButonHooks() {
    auto& h = ButonManager::hooks();
    h.startGame = [] {
        if (IGameManager* gm = GameState::GameManager.get()) gm->StartGame();
        else Log::Error("StartGame: no mode manager registered");
    };
    h.hideScoreboard = [] {
        if (ScoreBoardManager* sb = ScoreBoardManager::i.get()) sb->Hide();
    };
    h.reportLevelExit = [] {
        if (GameManager* gm = GameState::gameManagerSingle.get()) gm->AnalyticsBolumdenCikildi();
    };
}

// The level objects' entries, through the registration slot for the same reason.
void WireLevelLinks() {
    LevelObjectLinks& l = LevelLinks();
    l.runScore = [] {
        // Without a session the score reads as 0, so level objects need no check of their own.
        GameManager* gm = GameState::gameManagerSingle.get();
        return gm ? gm->CurrentScore() : 0;
    };
    l.runSeconds = [] {
        GameManager* gm = GameState::gameManagerSingle.get();
        return gm ? gm->CurrentSeconds() : 0;
    };
    l.surfSkybox = [](int mapIdx) {
        if (GameManager* gm = GameState::gameManagerSingle.get()) gm->SurfSkyboxAyarla(mapIdx);
    };
}
}  // namespace

// An empty result means that the selected map is missing from its mode's table; Awake takes it as
// the sign to load nothing. The lookups use find, so a missing map adds no entry to the table.
std::string GameManager::MapSceneName() {
    switch (GameState::OyunMode) {
        case OyunMode::Casual:
        case OyunMode::Competitive: return std::string(GameState::CasualCompetitiveSceneName);
        case OyunMode::Surf: return std::string(GameState::SurfSceneName);
        case OyunMode::Showcase: return std::string(GameState::ShowcaseSceneName);
        case OyunMode::Parkour: {
            auto it = GameState::ParkourSceneNames.find(GameState::ParkourMap);
            return it != GameState::ParkourSceneNames.end() ? it->second : std::string();
        }
        case OyunMode::Infinite: {
            auto it = GameState::InfiniteSceneNames.find(GameState::InfiniteMap);
            return it != GameState::InfiniteSceneNames.end() ? it->second : std::string();
        }
        case OyunMode::Speedrun: {
            auto it = GameState::SpeedrunSceneNames.find(GameState::SpeedrunMap);
            return it != GameState::SpeedrunSceneNames.end() ? it->second : std::string();
        }
    }
    return {};
}

void GameManager::Awake() {
    // Set before the map is requested, because the hooks and level entries find the session only
    // through this slot.
    GameState::gameManagerSingle = this;
    WireButonHooks();
    WireLevelLinks();
    const std::string scene = MapSceneName();
    if (scene.empty()) {
        Log::Error("GameManager: the selection (mode " + EnumToString(GameState::OyunMode) +
                   ") names no map scene; no run starts");
    } else if (engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Additive)) {
        // The map arrives at the end of this frame; its mode manager registers at its first frame.
        Invoke([this] { CheckModeManager(); }, kModeManagerGrace, "CheckModeManager");
    }
    const auto& links = Links();
    // An unset entry counts as reachable: the buttons go off only when a check exists and answers
    // no.
    if (links.networkReachable && !links.networkReachable())
        for (auto& item : disableButtonItems)
            if (item) item->SetActive(false);
}

// The switch belongs to Log as a whole, so it also affects messages from other code for as long as
// this component is enabled.
void GameManager::OnEnable() { Log::Enabled(false); }

void GameManager::OnDisable() { Log::Enabled(true); }

void GameManager::Start() {
    try {
        Prefs::FirstStart(false);
        // Both cases are set explicitly because gravity is global to the physics: after a Surf run
        // at -9.8, the next mode must get its -13.5 back.
        engine::Physics::gravity(GameState::OyunMode == OyunMode::Surf ? Vector3{0.0f, -9.8f, 0.0f}
                                                                       : Vector3{0.0f, -13.5f, 0.0f});
        Wire();
        // Has to follow Wire, which finds the body. A kinematic body does not fall, so the player
        // stays in place until it is released with false.
        SetPlayerKinematic(true);
        // Counts whole seconds from Start on, one per tick, for the level-exit report.
        InvokeRepeating([this] { ++say_sn; }, 1.0f, 1.0f, "say_sn");
        const auto& links = Links();
        if (links.sendMapEnter) links.sendMapEnter();
        if (links.ownRowHideRanking) links.ownRowHideRanking();
    } catch (const std::exception& e) {
        Log::Error(std::string("GameManager.Start failed: ") + e.what());
        Log::Error(e.what());
        throw;
    }
}

// Fills only the references that are still empty, so those assigned while the scene was built are
// kept and a repeated call does no harm.
void GameManager::Wire() {
    if (!m_player) m_player = engine::GameObject::FindWithTag("Player");
    if (engine::GameObject* player = m_player.get()) {
        if (!m_playerController) m_playerController = player->GetComponent<RigidbodyFirstPersonController>();
        if (!m_playerRigidBody) m_playerRigidBody = player->GetComponent<engine::Rigidbody>();
        // Depends on the controller found just above; if there is none, the engine's main camera
        // is taken further down.
        if (!cameraMain && m_playerController) cameraMain = m_playerController->cam;
    } else {
        Log::Error("Player not found, please report to dravik");
    }
    if (!cameraMain) cameraMain = engine::Camera::main();
    if (!directionalLight) directionalLight = engine::GameObject::FindWithTag("mainLight");
    if (!directionalLight) Log::Error("directionalLight not found, please report to dravik");
    if (!m_TimeManager) m_TimeManager = GetComponent<TimeManager>();
    if (!m_ScoreManager) m_ScoreManager = GetComponent<ScoreManager>();
    if (!m_ScoreBoardManager) m_ScoreBoardManager = GetComponent<ScoreBoardManager>();
}

void GameManager::CheckModeManager() {
    if (GameState::GameManager) return;
    Log::Error("GameManager: the map scene '" + MapSceneName() +
               "' registered no mode manager; no run starts, please report to dravik");
}

void GameManager::SetPlayerKinematic(bool on) {
    if (engine::Rigidbody* rb = m_playerRigidBody.get()) rb->isKinematic(on);
}

void GameManager::ResetCameraRotation() {
    RigidbodyFirstPersonController* c = m_playerController.get();
    // Clears only the camera's rotation relative to its parent; the direction the player's body
    // faces stays as it is.
    if (c && c->cam) c->cam->transform().localRotation(engine::Quaternion{});
}

void GameManager::CloseOptionsIfOpen() {
    const auto& links = Links();
    // An unset optionsShowing counts as closed, so nothing happens without it.
    if (!GameState::OptionsInGame() || !links.optionsShowing || !links.optionsShowing()) return;
    if (links.closeOptions) links.closeOptions();
    Log::Info("options hidden");
}

int GameManager::CurrentScore() const { return m_ScoreManager ? m_ScoreManager->Score() : 0; }

int GameManager::CurrentSeconds() const { return m_TimeManager ? m_TimeManager->Seconds() : 0; }

// --- Helpers of the mode managers ------------------------------------------------------------------

void GameManager::RandomizePlayerLocation() {
    Log::Info("RandomizePlayerLocation");
    if (Links().runPlacing) Links().runPlacing();
    engine::GameObject* player = m_player.get();
    if (!player) return;
    engine::Transform& t = player->transform();
    // The shifts follow the player's own axes. The second line reads the position again, so both
    // add up and the player lands in a 3 by 1 rectangle centred on the start.
    t.position(t.position() + t.right() * engine::Random::Range(-1.5f, 1.5f));
    t.position(t.position() + t.forward() * engine::Random::Range(-0.5f, 0.5f));
}

// Only the renderers go off; the objects stay active, so their positions can still be used.
void GameManager::baslangiclarlGizle() {
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("spawn"))
        for (engine::MeshRenderer* r : go->GetComponents<engine::MeshRenderer>()) r->enabled(false);
}

void GameManager::ShowcaseHudGizle() {
    for (auto& go : showcaseGizlenecekler)
        if (go) go->SetActive(false);
}

void GameManager::SurfSkyboxAyarla(int) {
    // The renderer reads the active scene's environment every frame: nothing to refresh by hand.
    Log::Error("SurfSkyboxAyarla iptal edildi");
}

void GameManager::ScoreBoardGoster() {
    if (ScoreBoardManager* sb = m_ScoreBoardManager.get()) sb->Show(CurrentScore());
}

void GameManager::ToplamPuanGuncelle() {
    const int score = CurrentScore();
    // Only the part not yet saved is added, so repeated calls do not count twice: with 30 saved
    // and a score of 50, 20 goes to the total and the mark moves to 50. The next call finds 0 and
    // returns.
    const int d = score - LevelSonu::KaydedilenPuan;
    if (d <= 0) return;
    CachedPrefs::SetInt(PInt::toplam_puan, SaturatingAdd(CachedPrefs::GetInt(PInt::toplam_puan, 0), d));
    LevelSonu::KaydedilenPuan = score;
}

void GameManager::rankGuncelle() {
    rank_str = GameManagerHelpers::RankBelirle();
    rank_id = GameManagerHelpers::RankIndexBul(rank_str);
}

void GameManager::NewRank3DGoster() {
    ToplamPuanGuncelle();
    // The check needs the rank held so far, so it must run before rankGuncelle overwrites rank_id.
    const bool changed = GameManagerHelpers::rankDegisimKontrol(rank_id);
    rankGuncelle();
    if (!changed) return;
    if (RankPanel3D) RankPanel3D->SetActive(true);
    if (ScoreBoardManager* sb = m_ScoreBoardManager.get()) {
        if (OldRank3D) OldRank3D->sprite(sb->RankPicture(rank_id - 1));
        if (NewRank3D) NewRank3D->sprite(sb->RankPicture(rank_id));
    }
    if (RankText3D) RankText3D->text(Upper(rank_str));
    NewRankAktif = true;
    // Drops the timer of an earlier showing. Otherwise a panel shown again after 5 seconds would
    // be closed by the old timer 3 seconds later.
    CancelInvoke("Rank3dClose");
    Invoke([this] { Rank3dClose(); }, 8.0f, "Rank3dClose");
}

void GameManager::Rank3dClose() {
    if (RankPanel3D) RankPanel3D->SetActive(false);
}

void GameManager::CoinHesapla() {
    const int balance = InventoryHelpers::Coin();
    // The gain is measured against coinstart, which must hold the balance from the start of the
    // run: 150 now against 120 then gives "+30 zp".
    const std::string earned = "+" + std::to_string(balance - coinstart) + " zp";
    if (ScoreBoardManager* sb = m_ScoreBoardManager.get()) sb->CoinTexts(std::to_string(balance), earned);
    if (Links().ownRowZp) Links().ownRowZp(earned);
}

void GameManager::KolaylastirKontrol() {
    const int puan = CachedPrefs::GetInt(PInt::toplam_puan, 0);
    Log::Warning("toplam_puan: " + std::to_string(puan));
    // A total equal to the threshold already counts as above it. The other branch must write 1
    // because the factor lives in GameState and would keep the easier value from an earlier run.
    if (puan < GameState::JumpForceKolaylastirPuan) {
        GameState::JumpForceCarpan = GameState::JumpForceKolaylastir;
        Log::Info("KolaylastirKontrol aktif");
    } else {
        GameState::JumpForceCarpan = 1.0f;
        Log::Info("KolaylastirKontrol pasif");
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(GameState::JumpForceCarpan));
    Log::Info(std::string("GameState.JumpForceCarpan: ") + buf);
}

void GameManager::AnalyticsBolumdenCikildi() {
    Log::Warning("+ AnalyticsBolumdenCikildi");
    // The selection is read at this moment, so the report has to be made before the selection
    // changes for the next level.
    const AnalyticsDurum d = AnalyticsDurum::FromState();
    engine::Json fields = {{"mode", d.mode},
                           {"map", d.map},
                           {"seviye", d.seviye},
                           {"control_type", EnumToString(Prefs::ControlType())},
                           {"say_dusme", say_dusme},
                           {"say_sn", say_sn},
                           {"say_coin", say_coin},
                           {"toplam_oyun", toplam_oyun},
                           {"toplam_sure", toplam_sure},
                           {"rank_str", rank_str}};
    if (Links().analyticsEvent) Links().analyticsEvent("level_exit", fields);
    Log::Warning("- AnalyticsBolumdenCikildi");
}

void GameManager::On_FirstInput() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(engine::Time::time()));
    Log::Info(std::string("On_FirstInput: ") + buf);
    // A sampling still under way is stopped first, so two routines never write into the same
    // lists.
    if (sampling_) StopRoutine(sampling_);
    sampling_ = StartRoutine(SampleFirstInput());
}

engine::Routine GameManager::SampleFirstInput() {
    // Clearing first keeps samples of a stopped run from remaining behind the new ones.
    speedList.fill(0.0f);
    lookList.fill(0.0f);
    for (size_t i = 0; i < speedList.size(); ++i) {
        // Waiting comes before reading, so the first sample is taken at a physics step after the
        // input.
        co_await engine::FixedStep();
        float speed = 0.0f, look = 0.0f;
        // Fetched again after each wait, as the player may be gone by then; the sample is then 0.
        if (RigidbodyFirstPersonController* c = m_playerController.get()) {
            const Vector3 v = c->Velocity();
            // Vertical movement is left out, so falling does not count as speed: a velocity of (3,
            // -9, 4) has a horizontal length of 5 and is stored as 255.
            speed = Vector3{v.x, 0.0f, v.z}.magnitude() * 51.0f;
            if (c->inputData) look = c->inputData->look_x;
        }
        speedList[i] = speed;
        lookList[i] = look;
        char buf[48];
        std::snprintf(buf, sizeof buf, "i: %zu %g", i, static_cast<double>(speed));
        Log::Info(buf);
    }
}

}  // namespace zelto
