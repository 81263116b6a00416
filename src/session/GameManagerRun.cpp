// The run of GameManager: its start, its two ends (fall, completed level) and the score boxes.
// The numbered steps keep the order other subsystems rely on.
#include <cstdio>

#include "economy/InventoryHelpers.h"
#include "level/DeathControlPanel.h"
#include "level/LevelSonu.h"
#include "level/ScoreCollision.h"
#include "level/ScoreManager.h"
#include "level/TimeManager.h"
#include "movement/ControlTypesManager.h"
#include "movement/InputManager.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "shared/Counters.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/media/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"
#include "shared/IGameManager.h"
#include "session/ScoreBoardManager.h"

namespace zelto {
using engine::Log;
using engine::Vector3;

namespace {
// Background heights handed to the scoreboard at the end of a fall; the taller one is used when
// the new-rank panel is shown.
constexpr float kScoreboardHeight = 107.0f;
constexpr float kScoreboardHeightNewRank = 122.0f;

// Joins all ten values with single spaces for the log. %g drops trailing zeros, so 7.50 prints as
// "7.5" and an unused slot as "0".
std::string Joined(const std::array<float, 10>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(values[i]));
        if (i) out += ' ';
        out += buf;
    }
    return out;
}

// Lock and visibility always change together: a locked pointer is hidden, a released one is shown.
void LockPointer(bool locked) {
    engine::Input::cursorLocked(locked);
    engine::Input::cursorVisible(!locked);
}

// Every object named `name`, inactive ones included (the new-rank panel starts hidden).
engine::GameObject* FindAnyNamed(const std::string& name) {
    // The first match wins, so a second object of the same name is ignored. The result is null
    // when there is none.
    for (engine::GameObject* go : engine::GameObject::FindAll(true))
        if (go->name == name) return go;
    return nullptr;
}
}  // namespace

// Prepares a run while the player is frozen and releases it near the end, at step 19. Hooks and
// most scene references are tested before use, so a scene lacking one of them skips that step and
// the rest still runs.
void GameManager::StartGame() {
    const auto& links = Links();
    RigidbodyFirstPersonController* controller = m_playerController.get();
    InputManager* input = InputManager::i.get();

    LockPointer(true);                            // 1
    if (input) input->firstInput = false;         // 2
    if (controller) controller->ResetStatistics();  // 3
    // 4: the renderer has no separate depth pass to switch on; the flag is kept for it.
    Log::Info(std::string("depthModeActive: ") + (cameraDepthActive ? "True" : "False"));
    if (input) input->enabled(true);  // 5
    GameState::DieOnLevelComplete = false;  // 6
    GameState::SurfSliding = false;
    // Cleared first, then set again at step 8 only for the Tap control type, so a changed control
    // setting takes effect with the next run.
    GameState::TapMode = false;
    GameState::gameStarted = true;
    if (controller) controller->MaxHizY = 15.0f;                 // 7
    if (Prefs::ControlType() == ControlTypes::Tap) GameState::TapMode = true;  // 8
    GameState::b_casualBaslangicAyarlandi = false;  // 9
    // Must be cleared here: while it is true, Olay_OyuncuDustu records a finish instead of a death
    // and does not put the player back on the start.
    GameState::b_levelTamamlandi = false;
    // Frozen until step 19, so the player cannot move while the score, the timer and the panels
    // are being reset.
    SetPlayerKinematic(true);  // 10
    if (controller) controller->m_Jump = false;
    LevelSonu::KaydedilenPuan = 0;  // 11
    // Only ever switches shadows off; with the setting on, the light is left as it is.
    if (!Prefs::Golge() && links.mainLightShadows) links.mainLightShadows(false);  // 12
    baslangiclarlGizle();  // 13
    rankGuncelle();        // 14
    Log::Info("GameState.FB == null");  // 15
    if (PanelFbFriendScores) PanelFbFriendScores->SetActive(false);
    if (links.refreshKnife) links.refreshKnife();  // 16
    ResetRunState();                               // 17
    // Speed left from the previous run is removed before step 19 releases the body.
    if (engine::Rigidbody* rb = m_playerRigidBody.get()) {  // 18
        rb->velocity(Vector3{});
        rb->angularVelocity(Vector3{});
    }
    // 19: released unless hints are still running or the in-game options are showing (their
    // ending releases the player then). Absent hints or options hold nothing back.
    const bool hintsOver = !links.hintsFinished || links.hintsFinished();
    // All three must hold: the options are in their in-game form, the hook exists, and it reports
    // them as showing.
    const bool optionsShowing = GameState::OptionsInGame() && links.optionsShowing && links.optionsShowing();
    if (hintsOver && !optionsShowing) SetPlayerKinematic(false);
    KolaylastirKontrol();  // 20
    // The hook is looked up when the delay ends, not now, so one registered in the meantime is
    // still called.
    Invoke(  // 21
        [] {
            Log::Warning("StartGame: syncanim Invoke");
            if (GameManager::Links().syncAnims) GameManager::Links().syncAnims();
        },
        0.5f, "syncanim");
    // Both start at the current balance. coinstart keeps this value during the run, while
    // totalcoin is read again after each score box.
    coinstart = totalcoin = InventoryHelpers::Coin();  // 22
    if (links.sendMapPlaying) links.sendMapPlaying();  // 23
    CloseOptionsIfOpen();                              // 24
    if (links.runStarted) links.runStarted();          // 25: recorded from the next frame
}

// Puts the end-of-run display, the score and the timer back to their starting state. StartGame
// calls it before the player is released, so no score box can be hit before the score is zeroed.
void GameManager::ResetRunState() {
    if (engine::GameObject* p = m_PanelRankedEndGame.get()) {
        p->transform().localPosition(Vector3{});
        p->SetActive(false);
    }
    if (m_oyunSonuTacAnimasyonu) m_oyunSonuTacAnimasyonu->SetActive(false);
    if (m_AnimNewRank) m_AnimNewRank->gameObject().SetActive(false);
    if (btnEasy) btnEasy->SetActive(false);
    if (btnPro) btnPro->SetActive(false);
    if (m_ScoreManager) m_ScoreManager->Score(0);
    if (ScoreBoardManager* sb = m_ScoreBoardManager.get()) {
        sb->Restart();
        sb->Hide();
    }
    if (TimeManager* t = m_TimeManager.get()) {
        // Reset comes before start, so the seconds of the new run do not include those of the last
        // one.
        t->ResetTimer();
        t->StartTimer();
    }
    if (ControlTypesManager* c = ControlTypesManager::i.get()) c->Reload();
}

// Ends a run after a fall, and also after a completed level, when b_levelTamamlandi is already
// true. Order matters: the player is frozen before the scoreboard appears, and the lifetime
// counters are saved before the rank is worked out from them.
void GameManager::Olay_OyuncuDustu(engine::Object*, const std::any&) {
    const auto& links = Links();
    if (links.runEnded) links.runEnded();                    // the recording ends with the fall (no-op after a finish)
    Log::Info("speedList: " + Joined(speedList));            // 1
    if (InputManager* input = InputManager::i.get()) input->DisableControls();  // 2
    // 3. After a completed level this path ends a finish, not a fall.
    if (GameState::b_levelTamamlandi) DeathControlPanel::AddFinish(Prefs::ServerNick());
    else DeathControlPanel::AddDeath(Prefs::ServerNick());
    ResetCameraRotation();                                   // 4
    GameState::gameStarted = false;                          // 5
    ++say_dusme;
    if (ControlTypesManager* c = ControlTypesManager::i.get()) c->DisableAll();  // 6
    // After a finish the player is not sent back to the start here. After a fall the mode manager
    // does it, since where a run begins depends on the mode.
    if (!GameState::b_levelTamamlandi) {  // 7
        if (IGameManager* mode = GameState::GameManager.get()) {
            mode->baslangicAyarlama();
            mode->SkyBoxAyarla();
        } else {
            Log::Error("Olay_OyuncuDustu: no mode manager to place the player on the start");
        }
    }
    // Read once and reused for the records, telemetry, quests and economy timers, so all of them
    // agree on the same run.
    const int score = CurrentScore();
    const int seconds = CurrentSeconds();
    GameManagerHelpers::ScoreRegister(score, seconds);  // 8
    SetPlayerKinematic(true);                           // 9
    if (m_TimeManager) m_TimeManager->StopTimer();
    if (links.playerAudioDisable) links.playerAudioDisable();
    CoinHesapla();
    if (ScoreBoardManager* sb = m_ScoreBoardManager.get()) {  // 10
        // Hidden before the board is shown, so buttons from an earlier showing do not appear ahead
        // of the delay chosen below.
        sb->HideScoreBoardButtons();
        sb->Show(score);
        if (GameState::reklam_beklendi) sb->ShowScoreBoardButtonsDelay(GameState::ScoreboardReklamBekle);
        else sb->ShowScoreBoardButtons();
    }
    if (links.telemetryPlayerFell) links.telemetryPlayerFell(score, seconds, GameState::LastPlane, "no");  // 11
    // Only a finished deathrun skips the request; a fall in deathrun still goes on to the next
    // test.
    if (GameState::isDeathrun() && GameState::b_levelTamamlandi) {  // 12
        Log::Info("deathrun level tamamlandi reklam yok.");
    } else if (GameState::ReklamInterstitial() && links.showInterstitial) {
        links.showInterstitial();
    } else {
        Log::Info("!! GameState.ReklamInterstitial null");
    }
    ToplamPuanGuncelle();  // 13
    // The members are refreshed from storage and written straight back. This has to precede step
    // 15, because the rank check reads the stored counters, not these members.
    toplam_oyun = SaturatingAdd(CachedPrefs::GetInt(PInt::toplam_oyun, 0), 1);  // 14
    toplam_sure = SaturatingAdd(CachedPrefs::GetInt(PInt::toplam_sure, 0), seconds);
    CachedPrefs::SetInt(PInt::toplam_oyun, toplam_oyun);
    CachedPrefs::SetInt(PInt::toplam_sure, toplam_sure);
    // Compared with the rank_id held so far, hence before rankGuncelle. The result goes only to
    // the log; whether the new-rank panel plays depends on NewRankAktif.
    const bool changed = GameManagerHelpers::rankDegisimKontrol(rank_id);  // 15
    rankGuncelle();
    Log::Info(std::string("rank_degisti: ") + (changed ? "True" : "False") + " " + std::to_string(rank_id) + " " +
              rank_str);
    if (ScoreBoardManager* sb = m_ScoreBoardManager.get()) {
        sb->RankResmiDegistir(rank_id);
        sb->RankTextDegistir(rank_str);
    }
    LockPointer(false);  // 16
    Log::Info(std::string("lock kaldirildi: ") + (engine::Input::cursorLocked() ? "Locked" : "None"));
    float height = kScoreboardHeight;  // 17
    // One-shot: the flag is cleared once the panel has been triggered, so the next fall uses the
    // normal height unless the flag is raised again.
    if (NewRankAktif) {
        if (m_AnimNewRank) m_AnimNewRank->gameObject().SetActive(true);
        if (engine::GameObject* panel = FindAnyNamed("PanelNewRank")) {
            panel->SetActive(true);
            // The handle moves to the animator on the panel found by name. If there is no such
            // panel, or it has no animator, the earlier handle is kept and triggered.
            if (auto* anim = panel->GetComponent<engine::Animator>()) m_AnimNewRank = anim;
        }
        if (m_AnimNewRank) m_AnimNewRank->SetTrigger("Oynat");
        NewRankAktif = false;
        height = kScoreboardHeightNewRank;
    }
    if (ScoreBoardManager* sb = m_ScoreBoardManager.get()) sb->SetBackgroundHeight(height);
    // These daily counters also grow when this handler ends a completed level; only the count of
    // completed levels is left to Olay_LevelTamamlandi.
    Prefs::QuestDailyGameCount(SaturatingAdd(Prefs::QuestDailyGameCount(), 1));  // 18
    Prefs::QuestDailyScore(SaturatingAdd(Prefs::QuestDailyScore(), score));
    Prefs::QuestDailyPlayTime(SaturatingAdd(Prefs::QuestDailyPlayTime(), seconds));
    if (links.refreshQuests) links.refreshQuests();
    {
        // The play time and the booster case it may earn are stored together or not at all: a
        // crash between the writes must not pay the case twice or lose it.
        engine::PreferenceTransaction tx;
        Prefs::BoostCaseTimer(SaturatingAdd(Prefs::BoostCaseTimer(), seconds));  // 19
        Prefs::LuckyWheelTimer(SaturatingAdd(Prefs::LuckyWheelTimer(), seconds));
        // Reads back the timer just written. With a target of 600, a stored 580 and a run of 45
        // seconds, the timer reaches 625: one case is added and the timer returns to 0, dropping
        // the extra 25. One run earns at most one case, however long it lasts.
        if (Prefs::BoostCaseTimer() >= links.boostCaseTimerTarget) {
            Prefs::BoostCaseCount(SaturatingAdd(Prefs::BoostCaseCount(), 1));
            Prefs::BoostCaseTimer(0);
        }
        // A failed commit is logged and the remaining steps still run.
        if (!tx.Commit()) Log::Error("run end: play time and booster case not saved: " + tx.error());
    }
    if (links.syncAnims) links.syncAnims();            // 20
    if (links.sendMapPlaying) links.sendMapPlaying();  // 21
    CloseOptionsIfOpen();                              // 22
}

// Handles reaching the end of a level. It freezes the player and settles score, coins and records,
// but it does not raise the lifetime run count or play time, check the rank or request an
// advertisement; those belong to Olay_OyuncuDustu.
void GameManager::Olay_LevelTamamlandi(engine::Object*, const std::any&) {
    const auto& links = Links();
    Prefs::GamesWon(SaturatingAdd(Prefs::GamesWon(), 1));  // 1
    ResetCameraRotation();                   // 2
    GameState::gameStarted = false;          // 3
    // Stays true until the next StartGame, which is how Olay_OyuncuDustu can tell a finish from a
    // fall.
    GameState::b_levelTamamlandi = true;
    SetPlayerKinematic(true);  // 4
    if (m_TimeManager) m_TimeManager->StopTimer();
    if (links.playerAudioDisable) links.playerAudioDisable();
    CoinHesapla();
    ToplamPuanGuncelle();
    const int score = CurrentScore();
    const int seconds = CurrentSeconds();
    GameManagerHelpers::ScoreRegister(score, seconds);  // 5
    // The timer stopped and the score is final: the run's file is ready before "newscore" goes.
    if (links.runEnded) links.runEnded();
    if (ScoreBoardManager* sb = m_ScoreBoardManager.get()) sb->RefreshUI(score);  // 6
    if (links.telemetryPlayerFell) links.telemetryPlayerFell(score, seconds, GameState::LastPlane, "yes");  // 7
    Prefs::QuestDailyLevelComplete(SaturatingAdd(Prefs::QuestDailyLevelComplete(), 1));  // 8
    LockPointer(false);  // 9
    if (links.refreshQuests) links.refreshQuests();
    CloseOptionsIfOpen();  // 10
}

// Turns one touched box into score and coins, based on the box's multiplier, the player's speed,
// the mode's factors and the booster. A null sender, or one that is not a ScoreCollision, counts
// with multiplier 1.
void GameManager::Olay_CarpismaSkorKutusu(engine::Object* gonderen, const std::any&) {
    float kutuCarpani = 1.0f;
    if (auto* box = dynamic_cast<ScoreCollision*>(gonderen)) kutuCarpani = box->SkorCarpani;
    Vector3 v;
    // The controller's velocity is preferred, with the rigidbody as fallback. With neither, v
    // keeps its default value.
    if (RigidbodyFirstPersonController* c = m_playerController.get()) v = c->Velocity();
    else if (engine::Rigidbody* rb = m_playerRigidBody.get()) v = rb->velocity();
    // The menu's booster check sets the multiplier; a run that did not come through the menu
    // (a map opened directly, a scenario) still scores as unboosted instead of scoring nothing.
    float boost = GameState::ActiveBoost;
    // Zero and negative values both count as unset. Only the local copy becomes 1, so
    // GameState::ActiveBoost stays as it was, and the warning appears once per component rather
    // than at every box.
    if (boost <= 0.0f) {
        if (!boostWarned_) Log::Warning("ActiveBoost not set by the menu; scoring with 1");
        boostWarned_ = true;
        boost = 1.0f;
    }
    // One draw per box, at most 5 percent either way, so equal hits need not pay exactly the same.
    const float r = engine::Random::Range(0.95f, 1.05f);
    const SkorOdulu odul = SkorOdulHesapla(kutuCarpani, v.magnitude(), SkorCarpan, ZpCarpan, boost, r);
    // Without a score holder the points are dropped, but the coins below are still credited.
    if (m_ScoreManager) m_ScoreManager->Score(SaturatingAdd(m_ScoreManager->Score(), odul.puan));
    say_coin = SaturatingAdd(say_coin, odul.coin);
    // The coins go into the inventory at once, not at the end of the run. totalcoin is then read
    // back from it, so this call must come first.
    InventoryHelpers::CoinEkle(odul.coin);
    totalcoin = InventoryHelpers::Coin();
    NewRank3DGoster();
}

// Changes no run state: score, coins and timer are untouched, and only the player's sound is faded
// through the hook.
void GameManager::Olay_CarpismaZiplamaKutusu(engine::Object*, const std::any&) {
    Log::Info("+++++ OnJumpforceCollisionEvent");
    if (Links().playerAudioFadeOut) Links().playerAudioFadeOut(0.15f);
}

}  // namespace zelto
