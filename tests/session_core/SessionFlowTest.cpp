// The session in the real base game scene: session start, run start, fall, completion, the run
// end's bookkeeping and the scoreboard buttons.
#include "SessionFixture.h"

#include <limits>

#include "level/DeathControlPanel.h"
#include "level/LevelSonu.h"
#include "level/PlayerDownControl.h"
#include "level/TimeManager.h"
#include "movement/InputManager.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/ScoreBoardManager.h"

namespace sessiontest {
using namespace engine;
using zelto::CachedPrefs;
using zelto::GameState;
using zelto::PInt;
using zelto::Prefs;

namespace {
class SessionFlow : public SessionFixture {};

// A missing object counts as inactive, so a false result does not show that the object exists.
bool Active(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
}

}  // namespace

// Registers only the scene that the case expects, so a wrong choice by the session finds no map
// and starts no run. Surf mode alone gets -9.8, while Casual and Competitive share one scene, and
// the selected Highline has no say outside Parkour mode.
TEST_F(SessionFlow, SessionStartLoadsTheMapOnTopAndSetsGravityPerMode) {
    struct Case {
        zelto::OyunMode mode;
        zelto::ParkourMap parkour;
        const char* scene;
        float gravity;
    };
    const Case cases[] = {
        {zelto::OyunMode::Parkour, zelto::ParkourMap::Highline, "gameHighline", -13.5f},
        {zelto::OyunMode::Parkour, zelto::ParkourMap::SurfMood, "gameSurfMood", -13.5f},  // Surf map, Parkour mode
        {zelto::OyunMode::Parkour, zelto::ParkourMap::Safebounce, "gameOperationSafebounce", -13.5f},
        {zelto::OyunMode::Surf, zelto::ParkourMap::Highline, "gameSurf", -9.8f},
        {zelto::OyunMode::Casual, zelto::ParkourMap::Highline, "gameCasualCompetitive", -13.5f},
        {zelto::OyunMode::Competitive, zelto::ParkourMap::Highline, "gameCasualCompetitive", -13.5f},
        {zelto::OyunMode::Showcase, zelto::ParkourMap::Highline, "gameShowcase", -13.5f},
    };
    for (const auto& c : cases) {
        SetUp();
        // Set after SetUp, which selects Highline again, and before EnterGame, which loads the map
        // by this selection.
        GameState::OyunMode = c.mode;
        GameState::ParkourMap = c.parkour;
        RegisterMap(c.scene);
        EnterGame();
        EXPECT_NE(SceneManager::GetSceneByName(c.scene), nullptr) << c.scene;
        EXPECT_EQ(SceneManager::sceneCount(), 2) << c.scene;
        EXPECT_FLOAT_EQ(Physics::gravity().y, c.gravity) << c.scene;
        EXPECT_TRUE(GameState::gameStarted) << c.scene;
        EXPECT_EQ(GameState::gameManagerSingle.get(), &gm());
        EXPECT_FALSE(Prefs::FirstStart()) << "the first-start flag is cleared by a game scene";
        TearDown();
    }
}

TEST_F(SessionFlow, SelectionNamingNoMapIsReported) {
    // A value that names no map, so the lookup of a scene fails. Nothing starts a run here, so
    // EnterGame uses up all 5 of its frames.
    GameState::ParkourMap = static_cast<zelto::ParkourMap>(99);
    EnterGame(5);
    EXPECT_TRUE(Logged("names no map scene"));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(GameState::gameStarted);
    EXPECT_TRUE(body().isKinematic()) << "the player waits, frozen, in the base scene";
}

TEST_F(SessionFlow, NoNetworkHidesTheNetworkButtons) {
    RegisterMap("gameHighline");
    zelto::GameManager::Links().networkReachable = [] { return false; };
    EnterGame();
    // An empty list would let the loop below pass without checking a button.
    ASSERT_FALSE(gm().disableButtonItems.empty());
    for (auto& item : gm().disableButtonItems) EXPECT_FALSE(item->activeSelf()) << item->name;
}

// Log::Enabled concerns the output only: other tests here still find lines with Logged while a map
// runs.
TEST_F(SessionFlow, LogOutputIsOffWhileAMapRuns) {
    RegisterMap("gameHighline");
    EnterGame();
    EXPECT_FALSE(Log::Enabled());
    SceneManager::LoadSceneImmediate("gameHighline");  // anything replacing game2
    EXPECT_TRUE(Log::Enabled());
}

// Without a mode manager nothing calls the session's StartGame, so EnterGame runs its 3 frames and
// returns with no run. The wait of 1.2 s, 60 frames of 0.02 s, gives the session time to report
// it.
TEST_F(SessionFlow, PlayerIsFrozenUntilTheRunStarts) {
    RegisterMap("gameHighline", MapSpec{.modeManager = false});
    EnterGame(3);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_FALSE(GameState::gameStarted);
    Seconds(1.2f);
    EXPECT_TRUE(Logged("registered no mode manager")) << "a map without a mode manager is reported";
}

// Each value is first set to something the run start must undo, so a single missed reset fails its
// check. EnterGame is enough to run the start, since the map's mode manager calls it from its own
// Start.
TEST_F(SessionFlow, RunStartClearsTheRunFlagsAndReleasesThePlayer) {
    RegisterMap("gameHighline");
    GameState::SurfSliding = true;
    GameState::DieOnLevelComplete = true;
    GameState::b_levelTamamlandi = true;
    GameState::b_casualBaslangicAyarlandi = true;
    GameState::TapMode = true;
    zelto::LevelSonu::KaydedilenPuan = 99;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    EXPECT_FALSE(GameState::SurfSliding);
    EXPECT_FALSE(GameState::DieOnLevelComplete);
    EXPECT_FALSE(GameState::b_levelTamamlandi);
    EXPECT_FALSE(GameState::b_casualBaslangicAyarlandi);
    EXPECT_FALSE(GameState::TapMode) << "the saved scheme is not Tap";
    EXPECT_EQ(zelto::LevelSonu::KaydedilenPuan, 0);
    EXPECT_FALSE(body().isKinematic());
    EXPECT_EQ(Score(), 0);
    EXPECT_TRUE(gm().m_TimeManager->running);
    EXPECT_FALSE(gm().m_ScoreBoardManager->IsShown());
    ASSERT_TRUE(zelto::InputManager::i);
    EXPECT_TRUE(zelto::InputManager::i->enabled());
    EXPECT_FALSE(zelto::InputManager::i->firstInput);
    EXPECT_FLOAT_EQ(GameState::playerRigidBody->MaxHizY, 15.0f);
    EXPECT_EQ(mode().calls.front(), "StartGame");
    EXPECT_EQ(mode().Count("baslangicAyarlama"), 1);
    // The start point jitter stays within 1.5 sideways and 0.5 forward.
    const Vector3 p = playerObject().transform().position();
    // The mode manager's start has x = 0 and z = 0, so the position itself is the jitter.
    EXPECT_LE(std::fabs(p.x), 1.5f);
    EXPECT_LE(std::fabs(p.z), 0.5f);
    Seconds(0.6f);
    EXPECT_TRUE(Logged("StartGame: syncanim Invoke"));
}

TEST_F(SessionFlow, TapSchemeTurnsTapModeOn) {
    RegisterMap("gameHighline");
    Prefs::ControlType(zelto::ControlTypes::Tap);
    EnterGame();
    EXPECT_TRUE(GameState::TapMode);
}

// Unfinished hints hold back only the release, not the run: gameStarted is already true while the
// body stays kinematic. The hook captures hintsOver by reference, so it returns the new value when
// the second StartGame asks again, and the player is let go.
TEST_F(SessionFlow, UnfinishedHintsKeepThePlayerFrozen) {
    RegisterMap("gameHighline");
    bool hintsOver = false;
    zelto::GameManager::Links().hintsFinished = [&] { return hintsOver; };
    EnterGame();
    EXPECT_TRUE(GameState::gameStarted);
    EXPECT_TRUE(body().isKinematic());
    hintsOver = true;
    mode().StartGame();
    EXPECT_FALSE(body().isKinematic());
}

TEST_F(SessionFlow, JumpAssistThreshold) {
    // 5000 is the first total without help: 4999 still gets the factor 1.3 and 5000 gets 1.0.
    const std::pair<int, float> cases[] = {{0, 1.3f}, {4999, 1.3f}, {5000, 1.0f}, {90000, 1.0f}};
    for (auto [puan, carpan] : cases) {
        SetUp();
        GameState::JumpForceKolaylastir = 1.3f;
        CachedPrefs::SetInt(PInt::toplam_puan, puan);
        RegisterMap("gameHighline");
        EnterGame();
        EXPECT_FLOAT_EQ(GameState::JumpForceCarpan, carpan) << puan;
        EXPECT_TRUE(Logged(puan < 5000 ? "KolaylastirKontrol aktif" : "KolaylastirKontrol pasif")) << puan;
        TearDown();
    }
}

// Follows one fall through its whole bookkeeping. Several counters start above zero (4 runs, 100
// s, timers at 10 and 20), so the checks tell adding from overwriting. The lifetime score starts
// at 0 and therefore ends equal to the run's score.
TEST_F(SessionFlow, FallBelowTheMapEndsTheRunOnTheScoreboard) {
    RegisterMap("gameHighline", MapSpec{.scoreBoxes = {{5, 0.5f, 5}, {-5, 0.5f, 5}}});
    CachedPrefs::SetInt(PInt::toplam_oyun, 4);
    CachedPrefs::SetInt(PInt::toplam_sure, 100);
    Prefs::BoostCaseTimer(10);
    Prefs::LuckyWheelTimer(20);
    EnterGame();
    // Two landings at speed 12 give 12 points in total, not 24.
    LandOn("Box0", {0, -12, 0});
    LandOn("Box1", {0, -12, 0});
    const int score = Score();
    ASSERT_EQ(score, 12);
    Seconds(3.1f);
    playerObject().transform().position({0, -20, 0});
    Seconds(1.1f);  // the height test runs once a second
    // The run's length depends on where in its one-second cycle the check falls: 3.1 s plus up to
    // 1.1 s gives 3 or 4 whole seconds. The stored best time serves as the exact value, as no
    // earlier run has set one.
    const int seconds = CachedPrefs::GetInt(PInt::hiTime);
    EXPECT_GE(seconds, 3);
    EXPECT_LE(seconds, 4);

    // The fall puts the player back above the reset height, so a later check does not count it
    // again.
    EXPECT_EQ(mode().Count("Olay_OyuncuDustu"), 1);
    EXPECT_FALSE(GameState::gameStarted);
    EXPECT_EQ(gm().say_dusme, 1);
    EXPECT_EQ(mode().Count("baslangicAyarlama"), 2) << "placed back on the start";
    EXPECT_EQ(mode().Count("SkyBoxAyarla"), 2);
    EXPECT_GT(playerObject().transform().position().y, 0.5f);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_FALSE(gm().m_TimeManager->running);
    EXPECT_FALSE(zelto::InputManager::i->enabled());
    EXPECT_TRUE(gm().m_ScoreBoardManager->IsShown());
    EXPECT_TRUE(Active("ScoreboardButtons"));
    EXPECT_EQ(gm().m_ScoreBoardManager->m_score->text(), std::to_string(score));
    EXPECT_EQ(gm().m_ScoreBoardManager->m_hiscore->text(), "BEST SCORE : " + std::to_string(score));
    EXPECT_EQ(CachedPrefs::GetInt(PInt::hiScore), score);
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_oyun), 5);
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_sure), 100 + seconds);
    EXPECT_EQ(gm().toplam_oyun, 5);
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_puan), score);
    EXPECT_EQ(Prefs::QuestDailyGameCount(), 1);
    EXPECT_EQ(Prefs::QuestDailyScore(), score);
    EXPECT_EQ(Prefs::QuestDailyPlayTime(), seconds);
    EXPECT_EQ(Prefs::BoostCaseTimer(), 10 + seconds);
    EXPECT_EQ(Prefs::LuckyWheelTimer(), 20 + seconds);
    EXPECT_TRUE(Logged("!! GameState.ReklamInterstitial null"));
    EXPECT_TRUE(Logged("speedList: "));
    ASSERT_TRUE(zelto::DeathControlPanel::last_DeathTimes.count("Tester")) << "own fall in the death feed";
    EXPECT_EQ(gm().m_ScoreBoardManager->m_ScoreBoardBg->rect().height, 107.0f);
}

TEST_F(SessionFlow, OutOfBoundsGroundIsAFallAtOnce) {
    // The ground ends at x = 30, so nothing but this block lies under x = 50. Its top is at -2.5,
    // above the reset height of -5: a fall counted here comes from the contact, not from the
    // height check.
    RegisterMap("gameHighline", MapSpec{.zemin = true, .zeminAt = {50, -3, 30}});  // off the ground
    EnterGame();
    // Checks come at the start and a second later, so at 1.5 s the next is about 0.5 s away, and
    // the 20 frames (0.4 s) of the drop fit in before it.
    Seconds(1.5f);  // after the first height check
    input_->Key(KeyCode::W, true);  // moving, as a player falling off the map is
    playerObject().transform().position({50, -1.4f, 30});
    Frames(20);  // drops onto it, well before the next height check
    input_->Key(KeyCode::W, false);
    EXPECT_EQ(mode().Count("Olay_OyuncuDustu"), 1);
}

TEST_F(SessionFlow, StandingExactlyAtTheResetHeightIsNoFall) {
    RegisterMap("gameHighline");
    EnterGame();
    // Frozen, so that gravity cannot carry the player off the exact height under test.
    body().isKinematic(true);
    playerObject().transform().position({0, -5.0f, 0});
    // Long enough for two checks at exactly -5, which is not below the limit; 0.01 lower is.
    Seconds(2.1f);
    EXPECT_EQ(mode().Count("Olay_OyuncuDustu"), 0);
    playerObject().transform().position({0, -5.01f, 0});
    Seconds(1.1f);
    EXPECT_EQ(mode().Count("Olay_OyuncuDustu"), 1);
}

// The height is checked the moment the check starts and then once a second; every fall it finds
// also clears the controller's 180 flag.
TEST_F(SessionFlow, TheFallHeightIsCheckedAtOnceThenEverySecond) {
    RegisterMap("gameHighline");
    EnterGame();
    body().isKinematic(true);
    auto* controller = GameState::playerRigidBody.get();
    ASSERT_NE(controller, nullptr);
    controller->active180 = true;
    GameObject* probe = GameObject::Create("Probe");
    // The respawn after a fall moves the player but not the probe, which stays at -20 and so
    // raises a new fall at each check: the count goes 1, 2, 3.
    probe->transform().position({0, -20, 0});
    probe->AddComponent<zelto::PlayerDownControl>();
    Frames(2);
    EXPECT_EQ(mode().Count("Olay_OyuncuDustu"), 1) << "the first check at once";
    EXPECT_FALSE(controller->active180);
    // 0.04 s have passed since the probe was made, so this ends at 0.84 s, before the second
    // check; the next waits end at 1.14 s and 2.14 s, just after the second and third.
    Seconds(0.8f);
    EXPECT_EQ(mode().Count("Olay_OyuncuDustu"), 1);
    Seconds(0.3f);
    EXPECT_EQ(mode().Count("Olay_OyuncuDustu"), 2);
    Seconds(1.0f);
    EXPECT_EQ(mode().Count("Olay_OyuncuDustu"), 3);
}

TEST_F(SessionFlow, BoosterCaseEarnedByPlayTime) {
    RegisterMap("gameHighline");
    // A run of 2.1 s counts as 2 whole seconds: 3598 + 2 = 3600 earns one case and sets the timer
    // back to 0.
    Prefs::BoostCaseTimer(3598);
    EnterGame();
    Seconds(2.1f);
    gm().Olay_OyuncuDustu(nullptr, {});
    EXPECT_EQ(Prefs::BoostCaseCount(), 1);
    EXPECT_EQ(Prefs::BoostCaseTimer(), 0);
}

// The board shows at once and its buttons only after ScoreboardReklamBekle, here 0.5 s; the 0.6 s
// waits go just past it. The second half starts a run inside the delay and then waits it out, so a
// pending show that was not dropped would bring the buttons back over the running game.
TEST_F(SessionFlow, ButtonsWaitWhileAnInterstitialIsDue) {
    RegisterMap("gameHighline");
    GameState::reklam_beklendi = true;
    GameState::ScoreboardReklamBekle = 0.5f;
    EnterGame();
    gm().Olay_OyuncuDustu(nullptr, {});
    EXPECT_TRUE(gm().m_ScoreBoardManager->IsShown());
    EXPECT_FALSE(Active("ScoreboardButtons"));
    Seconds(0.6f);
    EXPECT_TRUE(Active("ScoreboardButtons"));

    // A new run before the delay is over: the buttons stay away.
    gm().Olay_OyuncuDustu(nullptr, {});
    mode().StartGame();
    Seconds(0.6f);
    EXPECT_FALSE(Active("ScoreboardButtons"));
    EXPECT_FALSE(gm().m_ScoreBoardManager->IsShown());
}

// The mode manager follows the completion with the fall path, so both run ends pass through the
// session for one run. The checks show that shared work happens once: one run counted, one report
// sent. The single baslangicAyarlama is the one from the run start.
TEST_F(SessionFlow, CompletionStoresTheWinAndEndsWithoutRespawn) {
    RegisterMap("gameHighline", MapSpec{.levelEnd = true, .levelEndAt = {0, 1, 20}});
    std::vector<std::string> reports;
    zelto::GameManager::Links().sendLevelComplete = [&](const std::string& nick, int score, float secs) {
        reports.push_back(nick + " " + std::to_string(score) + " " + std::to_string(static_cast<int>(secs)));
    };
    EnterGame();
    Seconds(2.1f);
    // Frozen, then set in the middle of the trigger box, so the contact comes from physics within
    // the 3 frames and needs no walk there.
    body().isKinematic(true);
    playerObject().transform().position({0, 1, 20});
    Frames(3);
    EXPECT_EQ(mode().Count("Olay_LevelTamamlandi"), 1);
    EXPECT_EQ(mode().Count("Olay_OyuncuDustu"), 1);
    EXPECT_EQ(mode().Count("baslangicAyarlama"), 1) << "no respawn after a completed level";
    EXPECT_TRUE(GameState::b_levelTamamlandi);
    EXPECT_FALSE(GameState::gameStarted);
    EXPECT_EQ(Prefs::GamesWon(), 1);
    EXPECT_EQ(Prefs::QuestDailyLevelComplete(), 1);
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_oyun), 1);
    EXPECT_EQ(CachedPrefs::GetInt(PInt::hiTime), 2);
    EXPECT_TRUE(gm().m_ScoreBoardManager->IsShown());
    ASSERT_EQ(reports.size(), 1u);
    // Nickname, score 0 as the map has no score boxes, and 2 s from the 2.1 s played.
    EXPECT_EQ(reports[0], "Tester 0 2");
    EXPECT_EQ(gm().m_ScoreBoardManager->m_time->text(), "time: " + zelto::TimeManager::hudTime);
}

TEST_F(SessionFlow, DeathrunCompletionAsksForNoInterstitial) {
    // Survival is a deathrun map; Highline is not.
    for (auto map : {zelto::ParkourMap::Survival, zelto::ParkourMap::Highline}) {
        SetUp();
        GameState::ParkourMap = map;
        const std::string scene = GameState::ParkourSceneNames.at(map);
        RegisterMap(scene, MapSpec{.levelEnd = true, .levelEndAt = {0, 1, 20}});
        engine::Object stand;  // stands in for a registered advertising component
        int asked = 0;
        // The handle has to be non-null for the session to go on to the hook, which counts the
        // request. The object behind it is a plain Object, so no member of ReklamInterstitial may
        // be reached through it.
        GameState::ReklamInterstitial(
            engine::Handle<zelto::ReklamInterstitial>(reinterpret_cast<zelto::ReklamInterstitial*>(&stand), stand.Life()));
        zelto::GameManager::Links().showInterstitial = [&] { ++asked; };
        EnterGame();
        body().isKinematic(true);
        playerObject().transform().position({0, 1, 20});
        Frames(3);
        ASSERT_EQ(mode().Count("Olay_LevelTamamlandi"), 1) << scene;
        if (map == zelto::ParkourMap::Survival) {
            EXPECT_EQ(asked, 0);
            EXPECT_TRUE(Logged("deathrun level tamamlandi reklam yok."));
        } else {
            // The completion and the fall path that follows it ask once between them.
            EXPECT_EQ(asked, 1);
        }
        // A fall without completion on the deathrun map asks for one.
        ASSERT_TRUE(UI::ClickByHandler("OnTryAgain"));
        // The click started a new run, which cleared the completion, so this counts as an ordinary
        // fall: Survival goes from 0 to 1 and Highline from 1 to 2.
        gm().Olay_OyuncuDustu(nullptr, {});
        EXPECT_EQ(asked, map == zelto::ParkourMap::Survival ? 1 : 2) << scene;
        TearDown();
    }
}

TEST_F(SessionFlow, TryAgainStartsANewRunFromTheScoreboard) {
    RegisterMap("gameHighline");
    EnterGame();
    gm().Olay_OyuncuDustu(nullptr, {});
    ASSERT_TRUE(gm().m_ScoreBoardManager->IsShown());
    ASSERT_TRUE(UI::ClickByHandler("OnTryAgain"));
    EXPECT_TRUE(GameState::gameStarted);
    EXPECT_FALSE(GameState::scoreBoardRewarded);
    EXPECT_FALSE(gm().m_ScoreBoardManager->IsShown());
    // One from the map's Start and one from the button, which goes through the mode manager.
    EXPECT_EQ(mode().Count("StartGame"), 2);
    EXPECT_FALSE(body().isKinematic());
}

// The crosshair marks the screen centre while a run is in play; the scoreboard and the Showcase
// hiding put it away.
TEST_F(SessionFlow, CrosshairShowsOnlyDuringARun) {
    RegisterMap("gameHighline");
    EnterGame();
    Frames(1);
    GameObject* crosshair = GameObject::Find("Crosshair");
    ASSERT_NE(crosshair, nullptr);
    GameObject* mark = &crosshair->transform().Find("Mark")->gameObject();
    EXPECT_TRUE(mark->activeInHierarchy()) << "run in play";
    const Vector2 c = mark->GetComponent<RectTransform>()->GetWorldRect().center();
    // Half of a 1280 x 720 screen.
    EXPECT_FLOAT_EQ(c.x, 640.0f);
    EXPECT_FLOAT_EQ(c.y, 360.0f);

    gm().Olay_OyuncuDustu(nullptr, {});
    Frames(1);
    ASSERT_TRUE(gm().m_ScoreBoardManager->IsShown());
    EXPECT_FALSE(mark->activeInHierarchy()) << "scoreboard up";
    // Scoreboard up while the run flag is still set (a mode that shows it mid-run): still hidden.
    GameState::gameStarted = true;
    Frames(1);
    EXPECT_FALSE(mark->activeInHierarchy());
    GameState::gameStarted = false;

    ASSERT_TRUE(UI::ClickByHandler("OnTryAgain"));
    Frames(1);
    EXPECT_TRUE(mark->activeInHierarchy()) << "the next run";
    gm().ShowcaseHudGizle();
    Frames(1);
    EXPECT_FALSE(mark->activeInHierarchy()) << "hidden with the Showcase HUD";
}

TEST_F(SessionFlow, NewRankDuringTheRunIsAnimatedOnTheScoreboard) {
    RegisterMap("gameHighline", MapSpec{.scoreBoxes = {{5, 0.5f, 5}, {-5, 0.5f, 5}}});
    // Close under the step to Silver I: 240 + 12 = 252 crosses it during the run.
    CachedPrefs::SetInt(PInt::toplam_puan, 240);
    EnterGame();
    EXPECT_EQ(gm().rank_id, 0);
    LandOn("Box0", {0, -12, 0});
    LandOn("Box1", {0, -12, 0});  // 12 points: 252 in total
    EXPECT_EQ(gm().rank_id, 1);
    EXPECT_EQ(gm().rank_str, "Silver I");
    EXPECT_TRUE(gm().NewRankAktif);
    EXPECT_TRUE(Active("RankPanel3D"));
    EXPECT_EQ(gm().RankText3D->text(), "SILVER I");
    EXPECT_EQ(gm().NewRank3D->sprite(), "rank_1");
    EXPECT_EQ(gm().OldRank3D->sprite(), "rank_0");
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_puan), 252) << "the lifetime total grows during the run";
    // The landing already stored the 12 points, so score minus saved is 0 and the run end adds
    // nothing.
    gm().Olay_OyuncuDustu(nullptr, {});
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_puan), 252) << "each point counted once";
    EXPECT_TRUE(Active("PanelNewRank"));
    EXPECT_FALSE(gm().NewRankAktif);
    EXPECT_EQ(gm().m_ScoreBoardManager->m_ScoreBoardBg->rect().height, 122.0f);
    EXPECT_EQ(gm().m_ScoreBoardManager->m_rankText->text(), "SILVER I");
    Seconds(8.1f);
    EXPECT_FALSE(Active("RankPanel3D")) << "the in-world display closes after 8 s";
}

// Rank depends on the run count as well as on points: 4000 points are Silver III after 9 runs and
// Silver IV once the fall makes it 10, with no point scored. The change comes at the run end and
// not from scoring during the run, so the new-rank panel stays closed and the board keeps its
// height of 107, while image, name and log line do change.
TEST_F(SessionFlow, RankChangeFromTheRunCountIsNotAnimated) {
    RegisterMap("gameHighline");
    CachedPrefs::SetInt(PInt::toplam_puan, 4000);
    CachedPrefs::SetInt(PInt::toplam_oyun, 9);
    EnterGame();
    EXPECT_EQ(gm().rank_str, "Silver III");
    gm().Olay_OyuncuDustu(nullptr, {});
    EXPECT_EQ(gm().rank_str, "Silver IV");
    EXPECT_EQ(gm().rank_id, 4);
    EXPECT_EQ(gm().m_ScoreBoardManager->m_rankImage->sprite(), "rank_4");
    EXPECT_TRUE(gm().m_ScoreBoardManager->m_rankImage->enabled());
    EXPECT_FALSE(Active("PanelNewRank"));
    EXPECT_EQ(gm().m_ScoreBoardManager->m_ScoreBoardBg->rect().height, 107.0f);
    EXPECT_TRUE(Logged("rank_degisti: True 4 Silver IV"));
}

TEST_F(SessionFlow, CoinTextsShowTheBalanceAndTheRunsEarnings) {
    RegisterMap("gameHighline", MapSpec{.scoreBoxes = {{5, 0.5f, 5}, {-5, 0.5f, 5}}});
    CachedPrefs::SetInt(PInt::coin, 100);
    EnterGame();
    LandOn("Box0", {0, -30, 0});
    LandOn("Box1", {0, -30, 0});  // m = 30: 9 or 10 coins
    gm().Olay_OyuncuDustu(nullptr, {});
    const int earned = CachedPrefs::GetInt(PInt::coin) - 100;
    EXPECT_GE(earned, 9);
    EXPECT_LE(earned, 10);
    EXPECT_EQ(gm().say_coin, earned);
    EXPECT_EQ(gm().m_ScoreBoardManager->txtCoin->text(), "+" + std::to_string(earned) + " zp");
    EXPECT_EQ(gm().m_ScoreBoardManager->txtCoinTotal->text(), std::to_string(100 + earned));
}

TEST_F(SessionFlow, LevelExitReport) {
    RegisterMap("gameHighline");
    engine::Json sent;
    zelto::GameManager::Links().analyticsEvent = [&](const std::string& name, const engine::Json& fields) {
        if (name == "level_exit") sent = fields;
    };
    EnterGame();
    gm().Olay_OyuncuDustu(nullptr, {});
    // Passes after the fall, so a say_sn of at least 2 shows that it counts the time in the level
    // and not the length of the run, which was close to zero.
    Seconds(2.1f);
    gm().AnalyticsBolumdenCikildi();
    ASSERT_TRUE(sent.is_object());
    EXPECT_EQ(sent["mode"], "Parkour");
    EXPECT_EQ(sent["map"], "Highline");
    EXPECT_EQ(sent["seviye"], "-");
    EXPECT_EQ(sent["control_type"], "SplitTouch");
    EXPECT_EQ(sent["say_dusme"], 1);
    EXPECT_GE(sent["say_sn"].get<int>(), 2);
    EXPECT_EQ(sent["toplam_oyun"], 1);
    EXPECT_TRUE(Logged("+ AnalyticsBolumdenCikildi"));
    EXPECT_TRUE(Logged("- AnalyticsBolumdenCikildi"));
}


// One more on a counter at the largest int would overflow, which is undefined behaviour for a
// signed int; each stored count has to stop at the limit instead.
TEST_F(SessionFlow, StoredCountsAtTheirLimitStayThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    RegisterMap("gameHighline", MapSpec{.scoreBoxes = {{5, 0.5f, 5}, {-5, 0.5f, 5}}});
    for (PInt k : {PInt::toplam_oyun, PInt::toplam_sure, PInt::coin}) CachedPrefs::SetInt(k, kMax);
    CachedPrefs::SetInt(PInt::toplam_puan, kMax - 1);  // the run's score takes it past the limit
    Prefs::QuestDailyGameCount(kMax);
    Prefs::QuestDailyScore(kMax);
    Prefs::QuestDailyPlayTime(kMax);
    Prefs::QuestDailyLevelComplete(kMax);
    Prefs::GamesWon(kMax);
    Prefs::LuckyWheelTimer(kMax);
    Prefs::BoostCaseTimer(kMax - 1);  // over the target: one case more, then the clock restarts
    Prefs::BoostCaseCount(kMax);
    EnterGame();
    LandOn("Box0", {0, -12, 0});
    LandOn("Box1", {0, -12, 0});
    // With kMax - 1 stored, a score of 1 would land exactly on the limit; more than 1 is needed to
    // go past it.
    ASSERT_GT(Score(), 1);
    Seconds(2.1f);
    // Both ends are called on the session itself: the fall advances the run count, times and
    // scores, the completion the wins and daily completions. Going past the mode manager keeps a
    // second fall from following the completion.
    gm().Olay_OyuncuDustu(nullptr, {});
    gm().Olay_LevelTamamlandi(nullptr, {});

    for (PInt k : {PInt::toplam_oyun, PInt::toplam_sure, PInt::toplam_puan, PInt::coin})
        EXPECT_EQ(CachedPrefs::GetInt(k), kMax) << static_cast<int>(k);
    EXPECT_EQ(gm().toplam_oyun, kMax);
    EXPECT_EQ(Prefs::QuestDailyGameCount(), kMax);
    EXPECT_EQ(Prefs::QuestDailyScore(), kMax);
    EXPECT_EQ(Prefs::QuestDailyPlayTime(), kMax);
    EXPECT_EQ(Prefs::QuestDailyLevelComplete(), kMax);
    EXPECT_EQ(Prefs::GamesWon(), kMax);
    EXPECT_EQ(Prefs::LuckyWheelTimer(), kMax);
    EXPECT_EQ(Prefs::BoostCaseCount(), kMax);
    EXPECT_EQ(Prefs::BoostCaseTimer(), 0);
}

}  // namespace sessiontest
