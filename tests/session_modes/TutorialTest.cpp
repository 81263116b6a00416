// The tutorial on a JSON "gameTutorial" scene: sections, checkpoints, videos, respawns and the
// completion panel; the menu's tutorial offer; the in-game hint flag.
#include <gtest/gtest.h>

#include "ModesFixture.h"
#include "movement/ControlTypesManager.h"
#include "movement/ButonManager.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/media/VideoPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/ScoreBoardManager.h"
#include "session/modes/GameManagerTutorial.h"
#include "session/modes/TutorialCanvas.h"
#include "session/modes/TutorialCollusion.h"
#include "session/modes/TutorialHintManager.h"

namespace modestest {
using namespace engine;
using zelto::GameState;
using zelto::GameManagerTutorial;
using zelto::TutorialCollusion;

namespace {
// Builds one interface object. Children are added only when there are any, and widgets are active
// unless told otherwise, so the panels begin visible and hiding them is left to the code under
// test.
Json Widget(const std::string& name, Json components, Json children = Json::array(), bool active = true) {
    Json j = {{"name", name}, {"active", active}, {"components", components}};
    // The RectTransform goes in front of the given components, so a widget's layout is listed
    // before the Image, Text or Button that relies on it.
    j["components"].insert(j["components"].begin(), Component("RectTransform", {{"anchors", "center"}, {"size", {300, 80}}}));
    if (!children.empty()) j["children"] = children;
    return j;
}
// A trigger volume instead of a solid one, so the player can pass through. A unit box scaled to a
// height of 3 and centred at y = 1.5 reaches from 0 to 3, standing on the floor used below. An
// index of -1 marks the finish.
Json Checkpoint(const std::string& name, Vector3 pos, int idx) {
    return Obj(name, pos, {{"collider", {{"shape", "box"}, {"trigger", true}}}, {"scale", {4, 3, 1}},
                           {"components", Json::array({Component("TutorialCollusion", {{"TutorialIdx", idx}})})}});
}
}  // namespace

// Puts the tutorial map under the common fixture. Tests call RegisterTutorial, then EnterGame, and
// only then use tut(), Touch() or video(), because those dereference objects that exist only once
// the scene is loaded.
class TutorialTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        GameState::OyunMode = zelto::OyunMode::Parkour;
        GameState::ParkourMap = zelto::ParkourMap::Tutorial;
        // A menu scene with a single object is enough for the completion button and for the test
        // that leaves the game.
        SceneManager::Register("mainmenu", [](Scene&) { GameObject::Create("Menu"); });
    }

    // Three sections 40 units apart; checkpoints opening sections 1 and 2, one without a video
    // or start point (5), and the finish; a video panel with its close button; a completion panel.
    void RegisterTutorial(Json extra = Json::array()) {
        // Centred at x = 40 and 200 wide, the floor spans x from -60 to 140 and z from -30 to 30,
        // with its top at y = 0. The sections and the checkpoints all lie above it.
        Json objects = Json::array({Slab("Floor", {40, -0.5f, 0}, {200, 1, 60})});
        for (int k = 0; k < 3; ++k)
            objects.push_back(StartPoint("Section" + std::to_string(k), {40.0f * static_cast<float>(k), 1.0f, 0}));
        objects.push_back(Checkpoint("Checkpoint1", {20, 1.5f, 10}, 1));
        objects.push_back(Checkpoint("Checkpoint2", {60, 1.5f, 10}, 2));
        // Index 5 lies beyond the three start points and three clips registered below, which
        // exercises the missing-entry path.
        objects.push_back(Checkpoint("Checkpoint5", {100, 1.5f, 10}, 5));
        objects.push_back(Checkpoint("Finish", {100, 1.5f, 20}, -1));
        // The VideoPlayer is a child of the panel, so hiding the panel deactivates it as well. It
        // does not play on awake, so playback seen in a test was started by a checkpoint.
        Json video = Widget("VideoPanel", Json::array({Component("Image", {{"color", {0, 0, 0, 0.8}}})}),
                            Json::array({Widget("Title", Json::array({Component("Text", {{"text", ""}})})),
                                         Widget("BtnClose", Json::array({Component("Image"),
                                                                         Component("Button", {{"onClick", {"OnBtnCloseClicked"}}})})),
                                         Obj("Video", {0, 0, 0}, {{"components", Json::array({Component("VideoPlayer",
                                             {{"playOnAwake", false}, {"length", 3.0}})})}})}));
        Json complete = Widget("CompletePanel", Json::array({Component("Image")}),
                               Json::array({Widget("BtnMenu", Json::array({Component("Image"),
                                                                            Component("Button", {{"onClick", {"OnCloseTutorial"}}})}))}));
        objects.push_back({{"name", "TutorialUI"},
                           {"components", Json::array({Component("Canvas", {{"sortingOrder", 30}})})},
                           {"children", Json::array({video, complete})}});
        // Start points and clips are parallel lists indexed by section: section 1 uses "Section1"
        // and "tutorial1". The title is referenced by its path under the panel, the other objects
        // by name.
        objects.push_back(Obj("ModeManager", {0, 0, 0},
                              {{"components", Json::array({Component("GameManagerTutorial",
                                                                     {{"baslangiclar", {"Section0", "Section1", "Section2"}},
                                                                      {"vp", "Video"},
                                                                      {"vc", {"tutorial0", "tutorial1", "tutorial2"}},
                                                                      {"txtVideo", "VideoPanel/Title"},
                                                                      {"vidContainer", "VideoPanel"},
                                                                      {"completeContainer", "CompletePanel"}})})}}));
        // Extra objects come last, after the mode manager, so a test can add to the map without
        // changing the shared part.
        for (auto& e : extra) objects.push_back(e);
        RegisterMap("gameTutorial", {{"environment", {{"sky", "dawn"}}}, {"objects", objects}});
    }

    GameManagerTutorial& tut() { return *GameManagerTutorial::i.get(); }
    // Uses the state in the hierarchy, so an object whose own flag is on still counts as off under
    // a hidden parent.
    bool On(const std::string& name) { return Find(name)->activeInHierarchy(); }
    // Calls the trigger handler with the player's collider and neither moves the player nor runs a
    // frame, so effects can be checked at once and the player stays where it was.
    void Touch(const std::string& checkpoint) {
        Find(checkpoint)->GetComponent<TutorialCollusion>()->OnTriggerEnter(*player().GetComponent<Collider>());
    }
    VideoPlayer& video() { return *Find("Video")->GetComponent<VideoPlayer>(); }
};

TEST_F(TutorialTest, FirstFrameHidesThePanelsAndStartsOnTheFirstSection) {
    RegisterTutorial();
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    ASSERT_TRUE(GameManagerTutorial::i);
    // The cast to the base type makes both sides the same pointer type, so this compares object
    // identity: the tutorial manager is the registered mode manager.
    EXPECT_EQ(mode(), static_cast<zelto::IGameManager*>(&tut()));
    EXPECT_FALSE(On("VideoPanel"));
    EXPECT_FALSE(On("CompletePanel"));
    EXPECT_TRUE(NearStart("Section0"));
    // EnterGame loads "game2", but the map's own scene ends up as the active one.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "gameTutorial");
    EXPECT_FALSE(body().isKinematic());
}

TEST_F(TutorialTest, CheckpointFreezesThePlayerAndPlaysItsSectionVideoOnce) {
    RegisterTutorial();
    EnterGame();
    ASSERT_TRUE(zelto::ControlTypesManager::i);
    // A bare object is assigned as the jump control so that hiding and reloading the layout can be
    // observed on it.
    GameObject* jump = GameObject::Create("JumpButton");
    zelto::ControlTypesManager::i->joystick_jump = jump;
    zelto::Prefs::ControlType(zelto::ControlTypes::Analog);  // a scheme with a jump button
    zelto::ControlTypesManager::i->Reload();
    // Establishes that the button was on before the checkpoint; otherwise the check that it is
    // hidden would prove nothing.
    ASSERT_TRUE(jump->activeSelf());
    Touch("Checkpoint1");
    EXPECT_FALSE(jump->activeSelf()) << "the control layouts are hidden while the video shows";
    EXPECT_EQ(tut().idxTutorial, 1);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_TRUE(On("VideoPanel"));
    EXPECT_EQ(Find("Title")->GetComponent<Text>()->text(), "Tutorial 1");
    EXPECT_EQ(video().clip(), "tutorial1");
    // The clip is set as soon as the checkpoint is touched, while playback is checked only after
    // two frames, which gives the player time to prepare.
    Frames(2);
    EXPECT_TRUE(video().isPlaying()) << "the section's video plays";
    EXPECT_EQ(LogCount("TutorialCollusion OnCollisionEnter 1"), 1);

    // LastTrigger still refers to this checkpoint, so the second contact is ignored before
    // anything is logged.
    Touch("Checkpoint1");
    EXPECT_EQ(LogCount("TutorialCollusion OnCollisionEnter 1"), 1) << "the same checkpoint twice in a row plays once";

    ASSERT_TRUE(UI::ClickByHandler("OnBtnCloseClicked"));
    EXPECT_TRUE(Logged("OnBtnCloseClicked"));
    EXPECT_FALSE(On("VideoPanel"));
    EXPECT_FALSE(video().isPlaying());
    // A paused video would keep its time, so zero here, together with the lost prepared state,
    // tells a stop from a pause.
    EXPECT_EQ(video().time(), 0.0) << "stopped, not paused by its hidden panel";
    EXPECT_FALSE(video().isPrepared());
    EXPECT_FALSE(body().isKinematic()) << "closing the video releases the player";
    EXPECT_TRUE(jump->activeSelf()) << "and reloads the control layout";
}

// The close button stops the video itself: a player placed outside the panel keeps playing otherwise.
TEST_F(TutorialTest, CloseStopsAVideoPlayedOutsideThePanel) {
    RegisterTutorial();
    EnterGame();
    // Detached before the video starts, so hiding the panel cannot reach it. video() still finds
    // it, since the lookup goes by name and not by parent.
    Find("Video")->transform().SetParent(nullptr);
    Touch("Checkpoint1");
    Frames(2);
    ASSERT_TRUE(video().isPlaying());
    ASSERT_TRUE(UI::ClickByHandler("OnBtnCloseClicked"));
    EXPECT_FALSE(video().isPlaying());
    EXPECT_EQ(video().time(), 0.0);
}

TEST_F(TutorialTest, PhysicalContactWithACheckpointOpensItsSection) {
    RegisterTutorial();
    EnterGame();
    player().transform().position({60, 1.5f, 10});  // inside checkpoint 2
    // Real frames replace Touch here: the overlap has to be found by the physics step and
    // delivered as a trigger event. The single log entry below also shows that staying inside does
    // not open the section again.
    Frames(3);
    EXPECT_EQ(tut().idxTutorial, 2);
    EXPECT_TRUE(On("VideoPanel"));
    EXPECT_EQ(LogCount("TutorialCollusion OnCollisionEnter 2"), 1);
}

TEST_F(TutorialTest, FallRespawnsAtTheCurrentSectionAndReArmsItsCheckpoint) {
    RegisterTutorial();
    EnterGame();
    Touch("Checkpoint2");
    // Closing the video releases the player; the section index stays at 2, and the fall relies on
    // it.
    UI::ClickByHandler("OnBtnCloseClicked");
    player().transform().position({70, -40, 0});
    // Makes the base scene active on purpose, so the next check passes only if the fall path
    // switches back to the map's scene.
    ASSERT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("game2")));

    Fall();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "gameTutorial") << "the map's scene is active again";
    EXPECT_TRUE(NearStart("Section2")) << "a fall during section 2 respawns at its start";
    // Clearing the mark is what lets the same checkpoint count as a new contact after the respawn.
    EXPECT_FALSE(TutorialCollusion::LastTrigger);
    TryAgain();
    EXPECT_TRUE(GameState::gameStarted);
    EXPECT_TRUE(NearStart("Section2"));

    Touch("Checkpoint2");
    // One opening before the fall and one after it; had the mark survived the fall, the count
    // would stay at 1.
    EXPECT_EQ(LogCount("TutorialCollusion OnCollisionEnter 2"), 2) << "after a fall it plays again";
}

// Only the latest checkpoint is remembered. In the order 1, 2, 1 the second contact replaces the
// mark, so the third is no longer a repeat and checkpoint 1 is logged twice.
TEST_F(TutorialTest, TouchingAnotherCheckpointReArmsTheFirst) {
    RegisterTutorial();
    EnterGame();
    Touch("Checkpoint1");
    UI::ClickByHandler("OnBtnCloseClicked");
    Touch("Checkpoint2");
    UI::ClickByHandler("OnBtnCloseClicked");
    Touch("Checkpoint1");
    EXPECT_EQ(LogCount("TutorialCollusion OnCollisionEnter 1"), 2);
    EXPECT_EQ(tut().idxTutorial, 1);
}

TEST_F(TutorialTest, OnlyThePlayerMovesTheCheckpointMark) {
    // The crate has a collider but no player tag, so it can be handed to the trigger handler as a
    // foreign object.
    RegisterTutorial({Obj("Crate", {0, 5, 0}, {{"collider", "solid"}})});
    EnterGame();
    Find("Checkpoint1")->GetComponent<TutorialCollusion>()->OnTriggerEnter(*Find("Crate")->GetComponent<Collider>());
    // If the crate had set the mark, the player's contact that follows would be dropped as a
    // repeat and the section would never open.
    EXPECT_FALSE(TutorialCollusion::LastTrigger);
    EXPECT_FALSE(body().isKinematic());
    Touch("Checkpoint1");
    EXPECT_EQ(LogCount("TutorialCollusion OnCollisionEnter 1"), 1) << "the player's own contact still opens the section";
}

TEST_F(TutorialTest, FinishShowsTheCompletionPanelAndItsButtonGoesToTheMenu) {
    RegisterTutorial();
    EnterGame();
    Touch("Checkpoint1");
    UI::ClickByHandler("OnBtnCloseClicked");
    // The finish carries index -1, which leads to the completion panel and not to a section
    // lookup, so the current section stays at 1.
    Touch("Finish");
    EXPECT_TRUE(Logged("TutorialComplete"));
    EXPECT_TRUE(On("CompletePanel"));
    EXPECT_FALSE(On("VideoPanel"));
    EXPECT_EQ(tut().idxTutorial, 1) << "the finish leaves the section as it was";
    EXPECT_TRUE(body().isKinematic());

    ASSERT_TRUE(UI::ClickByHandler("OnCloseTutorial"));
    EXPECT_FALSE(On("CompletePanel"));
    // The scene change gets two frames to take effect before the active scene is read.
    Frames(2);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "mainmenu");
}

TEST_F(TutorialTest, CheckpointWithoutVideoOrStartPointLeavesThePlayerFree) {
    RegisterTutorial();
    EnterGame();
    Touch("Checkpoint5");
    EXPECT_TRUE(Logged("GameManagerTutorial: checkpoint 5 has no video"));
    EXPECT_TRUE(Logged("checkpoint 5 has no start point; falls respawn at section 0"));
    EXPECT_FALSE(body().isKinematic());
    EXPECT_FALSE(On("VideoPanel"));
    // The index stays at the last usable section, which is why the fall below still has a start
    // point to return to.
    EXPECT_EQ(tut().idxTutorial, 0);
    Fall();
    EXPECT_TRUE(NearStart("Section0"));
}

TEST_F(TutorialTest, WithoutTheSessionManagerNoRunStartsAndTheWiringErrorIsLogged) {
    RegisterTutorial();
    // This base scene has no session manager. Loading the tutorial additively keeps the base scene
    // and adds the map to it, so the mode manager starts up with nothing to connect to.
    SceneManager::Register("base", [](Scene&) { GameObject::Create("Nothing"); });
    ASSERT_NE(SceneManager::LoadSceneImmediate("base"), nullptr);
    ASSERT_NE(SceneManager::LoadSceneImmediate("gameTutorial", LoadSceneMode::Additive), nullptr);
    Frames(3);
    EXPECT_TRUE(Logged("GamaManagerParkour couldn't find global GameManager"));
    EXPECT_FALSE(GameState::gameStarted);
}

TEST_F(TutorialTest, LevelEndEndsTheRunOnTheScoreboard) {
    RegisterTutorial();
    EnterGame();
    // Away from the three start points at x = 0, 40 and 80, so a respawn would show. No frames are
    // run afterwards, which keeps the position exact.
    player().transform().position({100, 1, 25});
    Complete();
    EXPECT_TRUE(GameState::b_levelTamamlandi);
    EXPECT_TRUE(gm().m_ScoreBoardManager->IsShown());
    EXPECT_EQ(player().transform().position(), Vector3(100, 1, 25));
}

// --- The menu's tutorial offer ------------------------------------------------------------------

TEST_F(TutorialTest, OfferIsShownUntilDeclinedAndOnlyWhileEnabled) {
    // Reloaded for each case below, so the panel starts active each time and the canvas component
    // has to decide anew whether to hide it.
    SceneManager::Register("offer", [](Scene& s) {
        Json doc = {{"objects", Json::array({{{"name", "MenuUI"},
                                              {"components", Json::array({Component("Canvas"),
                                                                          Component("TutorialCanvas", {{"tutorialPanel", "TutorialPanel"}})})},
                                              {"children", Json::array({Widget("TutorialPanel", Json::array({Component("Image")}),
                                                  Json::array({Widget("BtnNever", Json::array({Component("Image"),
                                                      Component("Button", {{"onClick", {"DontShowAgain"}}})}))}))})}}})}};
        SceneLoader::Load(s, doc, "test:offer");
    });
    // The panel is shown only when the offer is enabled and has not been declined, so of the four
    // combinations just status false with enabled true expects it.
    struct Case {
        bool status, enabled, shown;
    };
    for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}, Case{true, false, false}}) {
        // Labels a failure with the two flags as digits: "01" is not declined but enabled.
        SCOPED_TRACE(std::to_string(c.status) + std::to_string(c.enabled));
        // Both values are set before the load because the canvas reads them when its scene starts.
        zelto::Prefs::TutorialStatus(c.status);
        zelto::TutorialCanvas::tutorial_enabled = c.enabled;
        ASSERT_NE(SceneManager::LoadSceneImmediate("offer"), nullptr);
        Frames(1);
        EXPECT_EQ(On("TutorialPanel"), c.shown);
    }

    // The loop ends with the offer declined and disabled, so both flags are put back to the one
    // combination that shows the panel; the button must be visible to be clicked.
    zelto::Prefs::TutorialStatus(false);
    zelto::TutorialCanvas::tutorial_enabled = true;
    SceneManager::LoadSceneImmediate("offer");
    Frames(1);
    ASSERT_TRUE(UI::ClickByHandler("DontShowAgain"));
    EXPECT_TRUE(zelto::Prefs::TutorialStatus());
    EXPECT_FALSE(On("TutorialPanel"));
    // A fresh load builds a new, active panel, so it can be hidden here only because the choice
    // was stored in the preferences.
    SceneManager::LoadSceneImmediate("offer");
    Frames(1);
    EXPECT_FALSE(On("TutorialPanel")) << "never again";
}

// --- In-game hints --------------------------------------------------------------------------------

TEST_F(TutorialTest, HintManagerFinishesTheHintsAndTheSettingBringsThemBack) {
    // The panel and its pages start at positions other than zero, so the checks below can tell
    // that the hint manager moved them to the origin.
    Json hints = Obj("Hints", {0, 0, 0},
                     {{"components", Json::array({Component("Canvas"),
                                                  Component("TutorialHintManager", {{"pnlTutorialHint", "HintPanel"},
                                                                                    {"goIngameHints", {"Page0", "Page1", "Page2"}}})})},
                      {"children", Json::array({Obj("HintPanel", {5, 5, 0},
                                                    {{"children", Json::array({Obj("Page0", {1, 0, 0}), Obj("Page1", {2, 0, 0}),
                                                                               Obj("Page2", {3, 0, 0})})}})})}});
    RegisterTutorial(Json::array({hints}));
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    // The hint manager marks the hints as finished while the scene starts, without a page being
    // turned; the run start then lets the player go.
    EXPECT_TRUE(zelto::TutorialHintManager::hintShown);
    EXPECT_FALSE(body().isKinematic()) << "finished hints release the player at the run start";
    EXPECT_FALSE(On("HintPanel"));
    EXPECT_EQ(Find("HintPanel")->transform().localPosition(), Vector3(0, 0, 0));
    // activeSelf is used because the panel is hidden: the first page keeps its own flag on and
    // would still read as off through the hierarchy.
    EXPECT_TRUE(Find("Page0")->activeSelf());
    EXPECT_FALSE(Find("Page1")->activeSelf());
    EXPECT_FALSE(Find("Page2")->activeSelf());
    EXPECT_EQ(Find("Page2")->transform().localPosition(), Vector3(0, 0, 0));

    // Changing this preference clears hintShown, even though the value written is true.
    zelto::Prefs::InGameHintsDisabled(true);  // the hints setting changes
    EXPECT_FALSE(zelto::TutorialHintManager::hintShown);
    // The retry starts a run in the same scene, so the hint manager's first frame does not come
    // round again to finish the hints. The flag stays false and the player is held.
    Fall();
    TryAgain();
    EXPECT_TRUE(GameState::gameStarted);
    EXPECT_TRUE(body().isKinematic()) << "unfinished hints hold the player at the run start";

    SceneManager::LoadSceneImmediate("mainmenu");
    Frames(1);
    // The link sits in state reached through a static call and so outlives the scene; it must be
    // emptied when the hint manager goes, or a later run start would use a destroyed object.
    EXPECT_FALSE(zelto::GameManager::Links().hintsFinished) << "gone with its scene";
}

// The hint manager's first frame shows the stick wheel and the jump button and hides the 180 control.
TEST_F(TutorialTest, HintManagerShowsTheStickAndJumpControls) {
    RegisterTutorial();
    EnterGame();
    ASSERT_TRUE(zelto::ControlTypesManager::i);
    auto& controls = *zelto::ControlTypesManager::i;
    // The controls are assigned before the hint manager is created, because its first frame acts
    // on them. Each begins in the opposite state to the one expected: wheel and jump off, the 180
    // control on.
    controls.joystick_leftWheel = GameObject::Create("Wheel");
    controls.joystick_jump = GameObject::Create("Jump");
    controls.joystick_180 = GameObject::Create("Turn180");
    controls.joystick_leftWheel->SetActive(false);
    controls.joystick_jump->SetActive(false);
    // Added with no panel or pages set, so the control switching must also work without them.
    GameObject::Create("LateHints")->AddComponent<zelto::TutorialHintManager>();
    Frames(1);
    EXPECT_TRUE(controls.joystick_leftWheel->activeSelf());
    EXPECT_TRUE(controls.joystick_jump->activeSelf());
    EXPECT_FALSE(controls.joystick_180->activeSelf());
}

// ctest runs every test in a process of its own: this reads the value the process starts with.
TEST(TutorialOffer, EnabledAtProcessStart) { EXPECT_TRUE(zelto::TutorialCanvas::tutorial_enabled); }

}  // namespace modestest
