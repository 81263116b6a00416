// The session's smaller parts: timer and score holder, the start fix of a lonely map scene, the
// minimap, first-input sampling, the jump-pad event and the trace fields.
#include "SessionFixture.h"

#include "level/ScoreManager.h"
#include "persistence/CachedPrefs.h"
#include "session/SessionContent.h"
#include "level/TimeManager.h"
#include "movement/InputManager.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/headless/Runner.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"
#include "session/MinimapManager.h"
#include "session/ScoreBoardManager.h"

namespace sessiontest {
using namespace engine;
using zelto::GameState;

namespace {
// Adds nothing to the shared fixture. It only gives these tests a suite name of their own, and
// each one starts from the fixture's fresh state.
class SessionParts : public SessionFixture {};
}  // namespace

// Walks the timer through run, stop, reset and restart. The formatted time is one static string,
// hudTime, which the HUD text must repeat, while Seconds() gives the whole seconds of the run.
TEST_F(SessionParts, TimerTextsFollowGameTime) {
    RegisterMap("gameHighline");
    EnterGame();
    zelto::TimeManager& t = *gm().m_TimeManager;
    Seconds(2.5f);
    EXPECT_EQ(t.Seconds(), 2);
    EXPECT_EQ(t.UITextTime->text(), zelto::TimeManager::hudTime);
    // Only the first seven characters are compared. At 2.5 s the text starts "00:02.5", and the
    // last two digits depend on where the frame steps fall.
    EXPECT_EQ(zelto::TimeManager::hudTime.substr(0, 7), "00:02.5");
    t.StopTimer();
    // This must be a copy. A reference to the static string would be compared with itself below
    // and could not fail.
    const std::string stopped = zelto::TimeManager::hudTime;
    Seconds(1.5f);
    EXPECT_EQ(zelto::TimeManager::hudTime, stopped) << "a stopped timer shows its run";
    EXPECT_EQ(t.Seconds(), 2) << "and counts its run, not the time since";
    // Resetting clears the text but does not start the timer again, so StartTimer has to follow
    // before the next check means anything.
    t.ResetTimer();
    EXPECT_EQ(zelto::TimeManager::hudTime, "00:00.000");
    EXPECT_FALSE(t.running);
    t.StartTimer();
    Time::timeScale(0.0f);
    Seconds(1.0f);
    // The time scale is static, so it goes back to 1 before the test ends and later frames move
    // again.
    Time::timeScale(1.0f);
    EXPECT_EQ(t.Seconds(), 0) << "it stands still while game time does";
}

// Needs no map: the component sits on a bare object without its UITextScore. Setting the score
// must then log the gap, but still keep the value in the component and copy it to
// GameState::ServerScore.
TEST_F(SessionParts, ScoreWithoutItsTextIsStillKept) {
    GameObject* go = GameObject::Create("Holder");
    auto* s = go->AddComponent<zelto::ScoreManager>();
    s->Score(42);
    EXPECT_EQ(s->Score(), 42);
    EXPECT_EQ(GameState::ServerScore, 42);
    EXPECT_TRUE(Logged("ScoreManager icin UITextScore belirtilmemis"));
}

TEST_F(SessionParts, ParkourMapOpenedAloneSelectsItselfAndReloadsThroughTheBaseScene) {
    RegisterMap("gameEdge");
    // The map is loaded directly instead of through EnterGame, because opening it without the base
    // scene is the case under test. Mode and map must already be selected when the load returns.
    ASSERT_NE(SceneManager::LoadSceneImmediate("gameEdge"), nullptr);
    EXPECT_EQ(GameState::OyunMode, zelto::OyunMode::Parkour);
    EXPECT_EQ(GameState::ParkourMap, zelto::ParkourMap::Edge);
    // Waits at most ten frames and stops as soon as the session runs. A session that never starts
    // therefore fails the last check instead of hanging the test.
    for (int k = 0; k < 10 && !GameState::gameStarted; ++k) Frames(1);
    EXPECT_NE(SceneManager::GetSceneByName("game2"), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("gameEdge"), nullptr);
    // Two means the scene opened by hand was replaced. Had it stayed beside the reloaded pair, the
    // count would be three.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_TRUE(GameState::gameStarted);
}

TEST_F(SessionParts, SpeedrunMapOpenedAloneSelectsItself) {
    RegisterMap("gameGo");
    // The selection starts on a different map, so Go below can only come from the scene that was
    // loaded.
    GameState::SpeedrunMap = zelto::SpeedrunMap::Chess;
    SceneManager::LoadSceneImmediate("gameGo");
    EXPECT_EQ(GameState::OyunMode, zelto::OyunMode::Speedrun);
    EXPECT_EQ(GameState::SpeedrunMap, zelto::SpeedrunMap::Go);
}

TEST_F(SessionParts, UnknownMapOpenedAloneKeepsTheSelectionAndDoesNotLoop) {
    RegisterMap("gameStrange");
    // The second map is registered because the unknown name selects nothing, and the session then
    // starts with the selection that was already there.
    RegisterMap("gameHighline");
    SceneManager::LoadSceneImmediate("gameStrange");
    EXPECT_TRUE(Logged("sahne ismi ParkourSceneNames ve SpeedrunSceneNames de bulunamadi"));
    EXPECT_EQ(GameState::ParkourMap, zelto::ParkourMap::Highline);
    for (int k = 0; k < 10 && !GameState::gameStarted; ++k) Frames(1);
    EXPECT_NE(SceneManager::GetSceneByName("gameHighline"), nullptr) << "the previous selection";
    // Opening a lonely map again in the same process only warns.
    SceneManager::LoadSceneImmediate("gameStrange");
    // Gives a reload a few frames to happen before the checks below show that none did: the map is
    // still open and "game2" is not.
    Frames(3);
    EXPECT_TRUE(Logged("Editorden baslatma zaten denendi"));
    EXPECT_NE(SceneManager::GetSceneByName("gameStrange"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("game2"), nullptr);
}

// Follows the minimap from its single picture to the player's choice. The toggle and
// SetMinimapStatus must both change the HUD panel and the saved preference together, so the two
// never disagree.
TEST_F(SessionParts, MinimapTakesOnePictureAboveTheStart) {
    RegisterMap("gameHighline");
    EnterGame();
    Frames(2);
    auto* m = zelto::MinimapManager::i.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->snapshots, 1);
    const Vector3 plane = m->go_MinimapPlane->transform().position();
    EXPECT_FLOAT_EQ(plane.y, 100.0f);
    // With its one picture taken, the camera's object is switched off.
    EXPECT_FALSE(m->cam_Minimap->gameObject().activeSelf());
    EXPECT_TRUE(m->go_pnlMinimapHud->activeSelf());
    m->On_ToggleMinimap();
    EXPECT_FALSE(m->go_pnlMinimapHud->activeSelf());
    EXPECT_TRUE(zelto::Prefs::IsMinimapDisabled());
    // The opposite direction through the other entry point: showing the panel must also clear the
    // saved "disabled" flag that the toggle just set.
    m->SetMinimapStatus(true);
    EXPECT_TRUE(m->go_pnlMinimapHud->activeSelf());
    EXPECT_FALSE(zelto::Prefs::IsMinimapDisabled());
}

TEST_F(SessionParts, MinimapRespectsTheSavedChoiceAndInfiniteMaps) {
    // Saved before the session starts, since the panel must already be hidden on entering and not
    // only after a toggle.
    zelto::Prefs::IsMinimapDisabled(true);
    RegisterMap("gameHighline");
    EnterGame();
    EXPECT_FALSE(zelto::MinimapManager::i->go_pnlMinimapHud->activeSelf());
    // Ends the first session and prepares a second one inside the same test. The framework's own
    // TearDown at the end then pairs with this second SetUp.
    TearDown();
    SetUp();
    GameState::OyunMode = zelto::OyunMode::Infinite;
    GameState::InfiniteMap = zelto::InfiniteMap::Lava;
    RegisterMap("infiniteLava");
    EnterGame();
    auto* m = zelto::MinimapManager::i.get();
    // An infinite map hides the minimap panel and its button, which are different objects from the
    // HUD panel that follows the saved choice above.
    EXPECT_FALSE(m->go_pnlMinimap->activeSelf());
    EXPECT_FALSE(m->go_btnToggleMinimap->activeSelf());
}

// Nothing draws the picture yet: the panel and its toggle stay out of sight, while the shown/hidden
// choice still follows the rules. Once a renderer makes a picture, the panel appears.
TEST_F(SessionParts, MinimapPanelWaitsForAPicture) {
    // One row of the table: the mode played, whether a picture renderer is installed, and whether
    // the panel and its button should be visible.
    struct Case {
        zelto::OyunMode mode;
        bool renderer;
        bool panelShown;
    };
    // The first two rows differ only in the renderer, the last two only in the mode. Showcase thus
    // keeps the panel hidden even though a picture was made.
    const Case cases[] = {
        {zelto::OyunMode::Parkour, false, false},
        {zelto::OyunMode::Parkour, true, true},
        {zelto::OyunMode::Showcase, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.renderer ? "picture, mode " : "no picture, mode ") +
                     std::to_string(static_cast<int>(k.mode)));
        int drawn = 0;
        // The hook is static, but the lambda refers to a counter that lives for one pass of the
        // loop. That is why it is cleared before the pass ends.
        if (k.renderer)
            zelto::MinimapManager::pictureRenderer = [&drawn](Camera&) {
                ++drawn;
                return true;
            };
        GameState::OyunMode = k.mode;
        RegisterMap(k.mode == zelto::OyunMode::Showcase ? "gameShowcase" : "gameHighline");
        EnterGame();
        Frames(2);
        auto* m = zelto::MinimapManager::i.get();
        ASSERT_NE(m, nullptr);
        // The snapshot is counted with or without a renderer; the local counter tells whether
        // anything was really drawn.
        EXPECT_EQ(m->snapshots, 1);
        EXPECT_EQ(drawn, k.renderer ? 1 : 0);
        // Visibility is read through the hierarchy, so a panel that is active itself but sits
        // under a hidden parent counts as hidden.
        EXPECT_EQ(m->go_pnlMinimap->activeInHierarchy(), k.panelShown);
        EXPECT_EQ(m->go_btnToggleMinimap->activeInHierarchy(), k.panelShown);
        EXPECT_EQ(GameObject::Find("HUD")->transform().Find("PnlMinimap")->gameObject().activeInHierarchy(),
                  k.panelShown);
        // The choice is kept either way.
        EXPECT_TRUE(m->go_pnlMinimapHud->activeSelf());
        m->On_ToggleMinimap();
        EXPECT_FALSE(m->go_pnlMinimapHud->activeSelf());
        EXPECT_TRUE(zelto::Prefs::IsMinimapDisabled());
        zelto::MinimapManager::pictureRenderer = nullptr;
        // A new session for the next row. The toggle above left the minimap disabled, and the next
        // row expects the choice to be "shown" again.
        TearDown();
        SetUp();
    }
}

TEST_F(SessionParts, FirstInputSamplesTenFixedSteps) {
    RegisterMap("gameHighline");
    EnterGame();
    // A sideways speed of 5 (3 and 4 at right angles), so that the first sample is above zero.
    body().velocity({3, 0, 4});
    ASSERT_TRUE(zelto::InputManager::i);
    // Raises the event directly, so no key press has to be simulated.
    zelto::InputManager::i->OnFirstInput.Invoke();
    EXPECT_TRUE(Logged("On_FirstInput: "));
    // Two frames more than the ten samples need. Indices 0 to 9 must be logged, and an eleventh
    // sample would have time to show up as index 10.
    Frames(12);
    EXPECT_TRUE(Logged("i: 9 "));
    EXPECT_FALSE(Logged("i: 10 "));
    EXPECT_GT(gm().speedList[0], 0.0f);
    // The fall handler is what writes the collected list to the log.
    gm().Olay_OyuncuDustu(nullptr, {});
    EXPECT_TRUE(Logged("speedList: "));
}

TEST_F(SessionParts, JumpPadEventFadesThePlayersSound) {
    RegisterMap("gameHighline");
    float faded = 0.0f;
    // The sound is reached through a replaceable link, so the test can record the fade time
    // without any audio. The lambda writes to a local of this test.
    zelto::GameManager::Links().playerAudioFadeOut = [&](float s) { faded = s; };
    EnterGame();
    // Calls the handler as the jump-pad event would, without a real collision.
    mode().Olay_CarpismaZiplamaKutusu(nullptr, {});
    EXPECT_TRUE(Logged("+++++ OnJumpforceCollisionEvent"));
    EXPECT_FLOAT_EQ(faded, 0.15f);
}

TEST_F(SessionParts, InformationBoxAndKingBanners) {
    RegisterMap("gameHighline");
    EnterGame();
    zelto::ScoreBoardManager& sb = *gm().m_ScoreBoardManager;
    EXPECT_FALSE(sb.goInfo->activeSelf());
    EXPECT_FALSE(sb.goTxtKose->activeSelf());
    EXPECT_FALSE(sb.goTxtOrta->activeSelf());
    // The number is the time on screen in seconds, and the flag decides whether the box closes by
    // itself. The call near the end passes false and must outlive its 1 s.
    sb.InfoGoster("server restarts soon", 2.0f, true);
    EXPECT_TRUE(Logged("InfoGoster"));
    EXPECT_TRUE(sb.goInfo->activeSelf());
    EXPECT_EQ(sb.txtInfo->text(), "server restarts soon");
    // One call fills both banners with the same name; only their closing differs.
    sb.MultiLevelSonuAyarla("abc", "00:12.000", 40);
    EXPECT_EQ(sb.txtKingKose->text(), "abc");
    EXPECT_EQ(sb.txtKingOrta->text(), "abc");
    EXPECT_TRUE(sb.goTxtKose->activeSelf());
    EXPECT_TRUE(sb.goTxtOrta->activeSelf());
    Seconds(2.1f);
    EXPECT_FALSE(sb.goInfo->activeSelf());
    // Together with the 2.1 s above this makes 3.1 s, just past the centre banner's limit.
    Seconds(1.0f);
    EXPECT_FALSE(sb.goTxtOrta->activeSelf()) << "the centre banner closes after 3 s";
    EXPECT_TRUE(sb.goTxtKose->activeSelf()) << "the corner one stays";
    sb.InfoGoster("stays", 1.0f, false);
    Seconds(2.0f);
    EXPECT_TRUE(sb.goInfo->activeSelf());
}

TEST_F(SessionParts, TraceFields) {
    engine::Runner runner;
    zelto::RegisterSessionTrace(runner);
    RegisterMap("gameHighline", MapSpec{.scoreBoxes = {{5, 0.5f, 5}, {-5, 0.5f, 5}}});
    // The saved total is set before the session starts; with it the rank field must read "Silver
    // I".
    zelto::CachedPrefs::SetInt(zelto::PInt::toplam_puan, 300);
    EnterGame();
    // Lands on two different boxes, after which the score field must read 10.
    LandOn("Box0", {0, -10, 0});
    LandOn("Box1", {0, -10, 0});
    Frames(1);
    EXPECT_EQ(Runner::ReadField("score"), Json(10));
    EXPECT_EQ(Runner::ReadField("time"), Json(zelto::TimeManager::hudTime));
    EXPECT_EQ(Runner::ReadField("rank"), Json("Silver I"));
}

}  // namespace sessiontest
