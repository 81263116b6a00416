// The numbered steps of a run start, a fall and a completion, each pinned: the order in which the
// session reaches the other parts (a golden sequence of its hooks), and the state each step leaves
// (a table of dirty values a run start must clear).
#include "SessionFixture.h"

#include <string>
#include <vector>

#include "movement/ControlTypesManager.h"
#include "movement/InputManager.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "level/DeathControlPanel.h"
#include "level/LevelSonu.h"
#include "level/ScoreCollision.h"
#include "level/ScoreManager.h"
#include "level/TimeManager.h"
#include "platform/physics/Physics.h"
#include "session/GameManager.h"
#include "session/ScoreBoardManager.h"
#include "shared/GameState.h"

namespace sessiontest {
using namespace engine;
using zelto::CachedPrefs;
using zelto::GameState;
using zelto::PInt;
using zelto::Prefs;

namespace {
class SessionRules : public SessionFixture {
protected:
    // The filled hooks record their names; the options panel counts as showing. The hooks no
    // part fills yet (room, analytics, telemetry, quests, interstitial) are left out: their
    // steps get their tests with the parts that fill them.
    void RecordHooks() {
        auto& l = zelto::GameManager::Links();
        l.mainLightShadows = [this](bool on) { seen.push_back(on ? "shadows on" : "shadows off"); };
        l.refreshKnife = [this] { seen.push_back("knife"); };
        l.playerAudioDisable = [this] { seen.push_back("audioOff"); };
        l.closeOptions = [this] { seen.push_back("closeOptions"); };
        l.optionsShowing = [this] { return optionsShowing; };
        GameState::OptionsInGame(engine::Handle<zelto::OptionsIngameManager>(
            reinterpret_cast<zelto::OptionsIngameManager*>(&optionsStand), optionsStand.Life()));
    }

    std::vector<std::string> seen;
    bool optionsShowing = true;
    engine::Object optionsStand;  // stands in for the in-game options
};

using Seq = std::vector<std::string>;
}  // namespace

// The session reaches the other parts in the order of its steps: run start 12, 16, 24; fall 9, 22;
// completion 4, 10.
TEST_F(SessionRules, HooksAreReachedInStepOrder) {
    RegisterMap("gameHighline");
    Prefs::Golge(false);
    RecordHooks();
    optionsShowing = false;  // released at step 19
    EnterGame();
    EXPECT_EQ(seen, (Seq{"shadows off", "knife"}));

    optionsShowing = true;
    seen.clear();
    gm().Olay_OyuncuDustu(nullptr, {});
    EXPECT_EQ(seen, (Seq{"audioOff", "closeOptions"}));

    seen.clear();
    mode().StartGame();
    EXPECT_EQ(seen, (Seq{"shadows off", "knife", "closeOptions"}));

    mode().completionEndsLikeFall = false;
    seen.clear();
    gm().Olay_LevelTamamlandi(nullptr, {});
    EXPECT_EQ(seen, (Seq{"audioOff", "closeOptions"}));
}

TEST_F(SessionRules, ShadowsGoOffOnlyWhenTheSavedOptionIsOff) {
    for (bool golge : {false, true}) {
        SetUp();
        RegisterMap("gameHighline");
        Prefs::Golge(golge);
        std::vector<bool> calls;
        zelto::GameManager::Links().mainLightShadows = [&](bool on) { calls.push_back(on); };
        EnterGame();
        EXPECT_EQ(calls, golge ? std::vector<bool>{} : std::vector<bool>{false}) << golge;
        TearDown();
    }
}

// Whatever the previous run (or a level object) left behind, a run start puts back.
TEST_F(SessionRules, RunStartClearsWhatThePreviousRunLeft) {
    RegisterMap("gameHighline", MapSpec{.extra = [] {
                    GameObject* marker = GameObject::Create("StartMarker");
                    marker->tag = "spawn";
                    marker->AddComponent<MeshRenderer>();
                }});
    EnterGame();
    gm().Olay_OyuncuDustu(nullptr, {});
    ASSERT_FALSE(Input::cursorLocked()) << "fall step 16 unlocks the pointer";
    ASSERT_FALSE(zelto::InputManager::i->enabled()) << "fall step 2";

    auto* c = GameState::playerRigidBody.get();
    ASSERT_NE(c, nullptr);
    zelto::InputManager::i->firstInput = true;
    c->max_speed = 9.0f;
    c->total_frame = 4.0f;
    c->total_carpan = 2.0f;
    c->MaxHizY = 40.0f;  // a level's tuning raised the cap
    c->m_Jump = true;
    GameObject* marker = GameObject::Find("StartMarker");
    marker->GetComponent<MeshRenderer>()->enabled(true);
    gm().PanelFbFriendScores->SetActive(true);
    gm().m_PanelRankedEndGame->SetActive(true);
    gm().m_PanelRankedEndGame->transform().localPosition({30, 40, 0});
    gm().m_oyunSonuTacAnimasyonu->SetActive(true);
    gm().btnEasy->SetActive(true);
    gm().btnPro->SetActive(true);

    mode().StartGame();
    EXPECT_TRUE(Input::cursorLocked()) << "step 1";
    EXPECT_FALSE(zelto::InputManager::i->firstInput) << "step 2";
    EXPECT_EQ(c->max_speed, 0.0f) << "step 3";
    EXPECT_EQ(c->total_frame, 0.0f) << "step 3";
    EXPECT_EQ(c->total_carpan, 0.0f) << "step 3";
    EXPECT_TRUE(zelto::InputManager::i->enabled()) << "step 5";
    EXPECT_FLOAT_EQ(c->MaxHizY, 15.0f) << "step 7";
    EXPECT_FALSE(c->m_Jump) << "step 10";
    EXPECT_FALSE(marker->GetComponent<MeshRenderer>()->enabled()) << "step 13";
    EXPECT_FALSE(gm().PanelFbFriendScores->activeSelf()) << "step 15";
    EXPECT_FALSE(gm().m_PanelRankedEndGame->activeSelf()) << "step 17";
    EXPECT_EQ(gm().m_PanelRankedEndGame->transform().localPosition(), Vector3{}) << "step 17";
    EXPECT_FALSE(gm().m_oyunSonuTacAnimasyonu->activeSelf()) << "step 17";
    EXPECT_FALSE(gm().btnEasy->activeSelf()) << "step 17";
    EXPECT_FALSE(gm().btnPro->activeSelf()) << "step 17";
}

// The on-screen controls go at a fall (step 6) and come back with the next run (start step 17).
TEST_F(SessionRules, ControlsHideAtAFallAndReturnWithTheNextRun) {
    Prefs::ControlType(zelto::ControlTypes::Standart);
    RegisterMap("gameHighline");
    EnterGame();
    ASSERT_TRUE(zelto::ControlTypesManager::i);
    GameObject* jump = GameObject::Create("JumpButton");
    zelto::ControlTypesManager::i->joystick_jump = jump;
    gm().Olay_OyuncuDustu(nullptr, {});
    EXPECT_FALSE(jump->activeSelf());
    mode().StartGame();
    EXPECT_TRUE(jump->activeSelf());
}

TEST_F(SessionRules, RunStartsAtRest) {
    RegisterMap("gameHighline");
    EnterGame();
    Frames(5);
    body().velocity({3, 4, 5});
    body().angularVelocity({1, 1, 1});
    mode().StartGame();
    EXPECT_EQ(body().velocity(), Vector3{}) << "step 18";
    EXPECT_EQ(body().angularVelocity(), Vector3{}) << "step 18";
}

// Step 10 freezes the player; only step 19 releases it. Held by hints or a showing options panel,
// the player stays frozen, whatever it was before.
TEST_F(SessionRules, ReleaseWaitsForHintsAndTheOptionsPanel) {
    struct Case {
        bool hintsOver, optionsShowing, frozen;
    };
    const Case cases[] = {{true, false, false}, {false, false, true}, {true, true, true}, {false, true, true}};
    for (const auto& k : cases) {
        SetUp();
        RegisterMap("gameHighline");
        RecordHooks();
        bool hintsOver = true;
        optionsShowing = false;
        zelto::GameManager::Links().hintsFinished = [&] { return hintsOver; };
        EnterGame();
        ASSERT_FALSE(body().isKinematic());
        hintsOver = k.hintsOver;
        optionsShowing = k.optionsShowing;
        mode().StartGame();
        EXPECT_EQ(body().isKinematic(), k.frozen) << k.hintsOver << k.optionsShowing;
        TearDown();
    }
}

TEST_F(SessionRules, EachRunsEarningsCountFromItsOwnStart) {
    RegisterMap("gameHighline", MapSpec{.scoreBoxes = {{5, 0.5f, 5}, {-5, 0.5f, 5}}});
    CachedPrefs::SetInt(PInt::coin, 100);
    EnterGame();
    LandOn("Box0", {0, -30, 0});
    LandOn("Box1", {0, -30, 0});
    gm().Olay_OyuncuDustu(nullptr, {});
    ASSERT_GT(CachedPrefs::GetInt(PInt::coin), 100);
    mode().StartGame();
    gm().Olay_OyuncuDustu(nullptr, {});
    EXPECT_EQ(gm().m_ScoreBoardManager->txtCoin->text(), "+0 zp") << "step 22: a run without boxes earned nothing";
}

// The run end puts the camera straight again: fall step 4, completion step 2.
TEST_F(SessionRules, RunEndsStraightenTheCamera) {
    for (bool completed : {false, true}) {
        SetUp();
        RegisterMap("gameHighline");
        EnterGame();
        auto* c = GameState::playerRigidBody.get();
        ASSERT_TRUE(c && c->cam);
        mode().completionEndsLikeFall = false;
        c->cam->transform().localRotation(Quaternion::Euler(20, 0, 0));
        if (completed) gm().Olay_LevelTamamlandi(nullptr, {});
        else gm().Olay_OyuncuDustu(nullptr, {});
        EXPECT_EQ(c->cam->transform().localRotation(), Quaternion{}) << completed;
        TearDown();
    }
}

// A completion on its own (the Competitive mode does not follow it with the fall path) still ends
// the run: stopped, frozen, recorded, shown and the pointer freed.
TEST_F(SessionRules, CompletionAloneEndsTheRun) {
    RegisterMap("gameHighline", MapSpec{.scoreBoxes = {{5, 0.5f, 5}, {-5, 0.5f, 5}}});
    EnterGame();
    mode().completionEndsLikeFall = false;
    LandOn("Box0", {0, -12, 0});
    LandOn("Box1", {0, -12, 0});
    ASSERT_EQ(Score(), 12);
    Seconds(2.1f);
    gm().Olay_LevelTamamlandi(nullptr, {});
    EXPECT_FALSE(GameState::gameStarted) << "step 3";
    EXPECT_TRUE(body().isKinematic()) << "step 4";
    EXPECT_FALSE(gm().m_TimeManager->running) << "step 4";
    EXPECT_EQ(CachedPrefs::GetInt(PInt::hiScore), 12) << "step 5";
    EXPECT_EQ(CachedPrefs::GetInt(PInt::hiTime), 2) << "step 5";
    EXPECT_EQ(gm().m_ScoreBoardManager->m_score->text(), "12") << "step 6";
    EXPECT_FALSE(Input::cursorLocked()) << "step 9";
    Seconds(1.0f);
    EXPECT_EQ(gm().m_TimeManager->Seconds(), 2) << "the stopped timer keeps the run's length";
}

// Both run ends add the run's unsaved score to the lifetime total (d = score - KaydedilenPuan,
// added when d > 0), however the score came about: the score boxes' rank check is not the only
// writer of the score holder. Counted once: the end that follows finds nothing unsaved.
TEST_F(SessionRules, RunEndsAddTheUnsavedScoreToTheLifetimeTotalOnce) {
    struct Case {
        const char* end;
        bool completion;
        int saved;     // KaydedilenPuan before the end
        int expected;  // toplam_puan after it (100 before)
    } cases[] = {
        {"fall", false, 0, 140},
        {"fall, part saved", false, 15, 125},
        {"fall, all saved", false, 40, 100},
        {"completion", true, 0, 140},
        {"completion, part saved", true, 15, 125},
        {"completion, more saved than scored", true, 60, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        RegisterMap("gameHighline", MapSpec{});
        EnterGame();
        mode().completionEndsLikeFall = false;
        CachedPrefs::SetInt(PInt::toplam_puan, 100);
        gm().m_ScoreManager->Score(40);  // written past the score boxes
        zelto::LevelSonu::KaydedilenPuan = c.saved;
        if (c.completion) gm().Olay_LevelTamamlandi(nullptr, {});
        else gm().Olay_OyuncuDustu(nullptr, {});
        EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_puan), c.expected);
        EXPECT_EQ(zelto::LevelSonu::KaydedilenPuan, c.expected > 100 ? 40 : c.saved);
        gm().Olay_OyuncuDustu(nullptr, {});
        EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_puan), c.expected) << "each point counted once";
        TearDown();
        SetUp();
    }
}

}  // namespace sessiontest

namespace sessiontest {
namespace {
class TimingRules : public SessionFixture {};
}  // namespace

// Created running; a reset moves the start without touching `running`; a stop keeps the run's
// length (cut to whole seconds) and the text it showed.
TEST_F(TimingRules, TimerStartResetStop) {
    RegisterMap("gameHighline", MapSpec{.modeManager = false});
    EnterGame(3);
    zelto::TimeManager& t = *gm().m_TimeManager;
    EXPECT_TRUE(t.running) << "running from its creation, before any run";
    t.ResetTimer();
    EXPECT_TRUE(t.running);
    Seconds(2.6f);
    EXPECT_EQ(t.Seconds(), 2) << "whole seconds, the fraction cut off";
    t.StopTimer();
    const std::string shown = t.UITextTime->text();
    EXPECT_EQ(shown.substr(0, 6), "00:02.");
    Seconds(1.0f);
    EXPECT_EQ(t.UITextTime->text(), shown) << "a stopped timer's text stands";
    EXPECT_EQ(t.Seconds(), 2);
    t.ResetTimer();
    EXPECT_FALSE(t.running) << "a reset does not start a stopped timer";
    EXPECT_EQ(t.Seconds(), 0);
}

// r in [0.95, 1.05]: at m = 30 every landing pays 9 or 10 coins, and both occur.
TEST_F(TimingRules, CoinJitterStaysWithinFivePercent) {
    RegisterMap("gameHighline", MapSpec{.scoreBoxes = {{5, 0.5f, 5}, {-5, 0.5f, 5}}});
    EnterGame();
    LandOn("Box0", {0, -30, 0});
    bool nine = false, ten = false;
    for (int k = 0; k < 40; ++k) {
        const int before = CachedPrefs::GetInt(PInt::coin);
        LandOn(k % 2 ? "Box0" : "Box1", {0, -30, 0});
        const int got = CachedPrefs::GetInt(PInt::coin) - before;
        ASSERT_TRUE(got == 9 || got == 10) << got;
        nine |= got == 9;
        ten |= got == 10;
    }
    EXPECT_TRUE(nine && ten);
}

TEST_F(TimingRules, BoxMultiplierScalesTheReward) {
    RegisterMap("gameHighline", MapSpec{.scoreBoxes = {{5, 0.5f, 5}, {-5, 0.5f, 5}}});
    EnterGame();
    GameObject::Find("Box1")->GetComponent<zelto::ScoreCollision>()->SkorCarpani = 2.5f;
    LandOn("Box0", {0, -10, 0});
    LandOn("Box1", {0, -10, 0});
    EXPECT_EQ(Score(), 25);
}

// One line per nickname and second: a second fall 0.7 s later is dropped, one 1.1 s later is not.
TEST_F(TimingRules, DeathFeedGuardLastsOneSecond) {
    RegisterMap("gameHighline");
    EnterGame();
    zelto::DeathControlPanel::AddDeath("Bob");
    Seconds(0.7f);
    zelto::DeathControlPanel::AddDeath("Bob");
    EXPECT_EQ(LogCount("last_DeathTimes koruma -- Bob"), 1);
    Seconds(0.4f);
    zelto::DeathControlPanel::AddDeath("Bob");
    EXPECT_EQ(LogCount("last_DeathTimes koruma -- Bob"), 1);
}

// The level end clears the 180 turn and reacts to the player only.
TEST_F(TimingRules, LevelEndIsThePlayersAndClearsTheTurn) {
    RegisterMap("gameHighline", MapSpec{.levelEnd = true, .levelEndAt = {0, 1, 20}});
    EnterGame();
    GameObject* crate = GameObject::Create("Crate");
    crate->AddComponent<BoxCollider>();
    auto* end = GameObject::Find("LevelEnd")->GetComponent<zelto::LevelSonu>();
    end->OnTriggerEnter(*crate->GetComponent<Collider>());
    EXPECT_EQ(mode().Count("Olay_LevelTamamlandi"), 0) << "not the player";
    GameState::playerRigidBody->active180 = true;
    end->OnTriggerEnter(*playerObject().GetComponent<Collider>());
    EXPECT_EQ(mode().Count("Olay_LevelTamamlandi"), 1);
    EXPECT_FALSE(GameState::playerRigidBody->active180);
}

}  // namespace sessiontest
