// The Casual and Competitive managers of the shared JSON scene "gameCasualCompetitive".
#include <gtest/gtest.h>

#include <set>

#include "ModesFixture.h"
#include "level/ScoreCollision.h"
#include "level/objects/RandomSkybox.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/ScoreBoardManager.h"
#include "session/modes/GamaManagerCompetitive.h"
#include "session/modes/GameManagerCasual.h"

namespace modestest {
using namespace engine;
using zelto::GameState;
using zelto::OyunMode;
using zelto::OyunSeviye;

namespace {
// The distance is taken on the whole vector, so one bound of 1e-4 covers the three axes together.
// It absorbs float rounding in scaled sizes, while a box widened twice (2.5 to 3.125) is still far
// outside it.
bool Near(Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-4f; }
}  // namespace

// Each test calls RegisterShared first and writes its GameState selection before EnterGame,
// because the managers read the selection while the session starts. The accessors below work only
// once the scene is loaded.
class CasualCompetitiveTest : public ModesFixture {
protected:
    // The base set-up runs first, and Casual is then the default here. The Competitive tests
    // overwrite OyunMode before they enter the game.
    void SetUp() override {
        ModesFixture::SetUp();
        GameState::OyunMode = OyunMode::Casual;
    }

    // Five Casual maps and the Competitive start; a box container tagged "kutular" holding a
    // plain score box and a group of two; a sky chooser of four skies.
    void RegisterShared(bool withBoxes = true, Json casualExtra = Json::object()) {
        Json objects = Json::array();
        Json starts = Json::array();
        // The starts stand 40 units apart and the slabs are 30 wide, so no two floors touch. Map 3
        // lies at x = 120, which lets a position check tell which start was used.
        for (int k = 0; k < 5; ++k) {
            const float x = 40.0f * static_cast<float>(k);
            objects.push_back(Slab("CasualFloor" + std::to_string(k), {x, -0.5f, 0}, {30, 1, 60}));
            objects.push_back(StartPoint("CasualStart" + std::to_string(k), {x, 1.0f, 0}));
            starts.push_back("CasualStart" + std::to_string(k));
        }
        // The Competitive start is at x = -60, away from the five Casual ones, so a player placed
        // by the wrong manager fails the NearStart check.
        objects.push_back(Slab("CompetitiveFloor", {-60, -0.5f, 0}, {30, 1, 60}));
        objects.push_back(StartPoint("CompetitiveStart", {-60, 1.0f, 0}, 180));
        if (withBoxes) {
            auto box = [](const std::string& name, Vector3 pos, Vector3 scale) {
                return Obj(name, pos, {{"scale", {scale.x, scale.y, scale.z}}, {"shape", "box"}, {"collider", "solid"},
                                       {"components", Json::array({Component("ScoreCollision")})}});
            };
            // BoxA is a direct child without children, and Group is a child that holds two boxes.
            // The widening treats these two shapes differently, so both have to be in the
            // container.
            objects.push_back(Obj("Kutular0", {0, 0, 20},
                                  {{"tag", "kutular"},
                                   {"children", Json::array({box("BoxA", {0, 0, 0}, {2, 0.5f, 2}),
                                                             Obj("Group", {5, 0, 0},
                                                                 {{"children", Json::array({box("BoxB", {0, 0, 0}, {1, 1, 1}),
                                                                                            box("BoxC", {3, 0, 0}, {1, 2, 3})})}})})}}));
        }
        // The two lists are parallel: index 2 is "night" and "cube2". Numbering the cubemaps by
        // index lets a test rebuild the expected name from GameState::downRandomSky.
        objects.push_back(Obj("Sky", {0, 0, 0},
                              {{"components", Json::array({Component("RandomSkybox",
                                                                     {{"HaritaSkybox", {"day", "sunset", "night", "dawn"}},
                                                                      {"HaritaSkyboxCubemap", {"cube0", "cube1", "cube2", "cube3"}}})})}}));
        Json casual = {{"CasualBaslangiclar", starts}, {"randomSkybox", "Sky"}};
        // The extra fields are copied last, so a key that is already set is replaced and a new
        // one, such as KolayModeScale, is added.
        for (auto& [k, v] : casualExtra.items()) casual[k] = v;
        // Both managers sit on one object and share the same sky chooser. Which of them joins the
        // session depends on GameState::OyunMode; the other one keeps an empty gm.
        objects.push_back(Obj("ModeManager", {0, 0, 0},
                              {{"components", Json::array({Component("GameManagerCasual", casual),
                                                           Component("GamaManagerCompetitive",
                                                                     {{"baslangicCompetitive", "CompetitiveStart"},
                                                                      {"randomSkybox", "Sky"}})})}}));
        RegisterMap("gameCasualCompetitive", {{"environment", {{"sky", "day"}}}, {"objects", objects}});
    }

    // The accessors dereference the lookup without a check, so they must not be called before the
    // shared scene is loaded.
    zelto::GameManagerCasual& casual() { return *Find("ModeManager")->GetComponent<zelto::GameManagerCasual>(); }
    zelto::GamaManagerCompetitive& competitive() {
        return *Find("ModeManager")->GetComponent<zelto::GamaManagerCompetitive>();
    }
    zelto::RandomSkybox& sky() { return *Find("Sky")->GetComponent<zelto::RandomSkybox>(); }
    // An empty reference counts as off. EXPECT_FALSE(On(x)) therefore also passes when the object
    // is not wired, while EXPECT_TRUE needs it wired and active.
    static bool On(const zelto::GameManager::ObjRef& o) { return o && o->activeSelf(); }

    // The player lands on `box` at `speed` units per second.
    void LandOn(const std::string& box, float speed) {
        // The velocity is set before the callback and lies on one axis, so its length is exactly
        // `speed`.
        body().velocity({speed, 0, 0});
        // The contact is built by hand and passed straight to the box, with the player as the
        // other party. No physics step is needed, so the score does not depend on a simulated
        // landing.
        Collision c;
        c.gameObject = &player();
        c.collider = player().GetComponent<Collider>();
        c.rigidbody = &body();
        c.transform = &player().transform();
        Find(box)->GetComponent<zelto::ScoreCollision>()->OnCollisionEnter(c);
    }
};

TEST_F(CasualCompetitiveTest, NormalRunKeepsTheRewardAndShowsTheProBadge) {
    RegisterShared();
    GameState::mapIdx = 3;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    // mode() is compared through the interface type, so both sides are pointers to the same base
    // part of the object.
    EXPECT_EQ(mode(), static_cast<zelto::IGameManager*>(&casual()));
    EXPECT_FALSE(competitive().gm) << "the Competitive manager stays out of a Casual session";
    EXPECT_TRUE(NearStart("CasualStart3"));
    EXPECT_FLOAT_EQ(gm().SkorCarpan, 1.0f);
    EXPECT_FLOAT_EQ(gm().ZpCarpan, 1.0f);
    EXPECT_TRUE(On(gm().btnPro));
    EXPECT_FALSE(On(gm().btnEasy));
    EXPECT_TRUE(Near(Find("BoxA")->transform().localScale(), {2, 0.5f, 2})) << "Normal leaves the boxes alone";
    EXPECT_TRUE(gm().ParticleKarlar->activeSelf());

    // The two landings at 20 units per second leave 20 x 1.0 = 20 points in total, not 40. The
    // Easy test repeats the same pair, so the two results differ by the multiplier alone.
    LandOn("BoxB", 20);
    LandOn("BoxA", 20);
    EXPECT_EQ(gm().CurrentScore(), 20);
}

TEST_F(CasualCompetitiveTest, EasyWidensTheBoxesOnceAndLowersTheReward) {
    RegisterShared();
    // The difficulty is written before the game is entered, since the multipliers, the badge and
    // the box widths are settled by the time the run has started.
    GameState::OyunSeviye = OyunSeviye::Easy;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    EXPECT_FLOAT_EQ(gm().SkorCarpan, 0.35f);
    EXPECT_FLOAT_EQ(gm().ZpCarpan, 0.5f);
    EXPECT_TRUE(On(gm().btnEasy));
    EXPECT_FALSE(On(gm().btnPro));
    EXPECT_TRUE(casual().easyModeScaleYapildi);
    // The default factor is 1.25 on x and z: 2 becomes 2.5 and the height of 0.5 stays.
    EXPECT_TRUE(Near(Find("BoxA")->transform().localScale(), {2.5f, 0.5f, 2.5f}));
    // The group keeps its own scale. If it were widened along with its boxes, the factors would
    // multiply to 1.25 x 1.25 = 1.5625 for BoxB and BoxC.
    EXPECT_TRUE(Near(Find("Group")->transform().localScale(), {1, 1, 1}));
    EXPECT_TRUE(Near(Find("BoxB")->transform().localScale(), {1.25f, 1, 1.25f}));
    EXPECT_TRUE(Near(Find("BoxC")->transform().localScale(), {1.25f, 2, 3.75f}));

    LandOn("BoxB", 20);
    LandOn("BoxA", 20);
    // 20 x 0.35 = 7, against 20 for the same landings on Normal.
    EXPECT_EQ(gm().CurrentScore(), 7) << "20 units per second on Easy";

    Fall();
    TryAgain();
    // ScaleBuyut is called directly after a full fall and retry. easyModeScaleYapildi is already
    // true, so nothing may change; a second pass would make BoxA 2.5 x 1.25 = 3.125 wide.
    casual().ScaleBuyut();
    EXPECT_TRUE(Near(Find("BoxA")->transform().localScale(), {2.5f, 0.5f, 2.5f})) << "widened once per scene";
}

TEST_F(CasualCompetitiveTest, EasyWideningFactorComesFromTheScene) {
    // Factor 2.0 turns BoxA's width of 2 into 4. Both multipliers end at 0.5 for different
    // reasons: the score one is read from the scene in place of 0.35, the other is the default.
    RegisterShared(true, {{"KolayModeScale", 2.0}, {"KolaySkorCarpan", 0.5}, {"KolayZpCarpan", -1}});
    GameState::OyunSeviye = OyunSeviye::Easy;
    EnterGame();
    EXPECT_TRUE(Near(Find("BoxA")->transform().localScale(), {4, 0.5f, 4}));
    EXPECT_FLOAT_EQ(gm().SkorCarpan, 0.5f);
    EXPECT_FLOAT_EQ(gm().ZpCarpan, 0.5f) << "a negative multiplier is refused; the default stays";
    EXPECT_TRUE(Logged("'KolayZpCarpan' must be a positive number"));
}

TEST_F(CasualCompetitiveTest, UnsetDifficultyKeepsTheSessionMultipliersAndShowsPro) {
    RegisterShared();
    GameState::OyunSeviye = OyunSeviye::Unset;
    // The base scene is loaded by hand instead of through EnterGame, so that the multipliers can
    // be changed between the load and the start of the run.
    ASSERT_NE(SceneManager::LoadSceneImmediate("game2"), nullptr);
    gm().SkorCarpan = 2.0f;
    gm().ZpCarpan = 3.0f;
    // The loop stops at the first frame with a run and gives up after ten, so a start that never
    // comes fails at the assert below instead of hanging.
    for (int k = 0; k < 10 && !GameState::gameStarted; ++k) Frames(1);
    ASSERT_TRUE(GameState::gameStarted);
    EXPECT_FLOAT_EQ(gm().SkorCarpan, 2.0f);
    EXPECT_FLOAT_EQ(gm().ZpCarpan, 3.0f);
    EXPECT_TRUE(On(gm().btnPro));
    EXPECT_FALSE(casual().easyModeScaleYapildi);
}

TEST_F(CasualCompetitiveTest, RandomModePicksAMapAtTheFirstPlacementAndAtEveryFall) {
    RegisterShared();
    GameState::mapIdx = -1;
    GameState::randomMap = true;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    ASSERT_GE(GameState::mapIdx, 0);
    ASSERT_LT(GameState::mapIdx, 5);
    EXPECT_TRUE(NearStart("CasualStart" + std::to_string(GameState::mapIdx)));
    EXPECT_EQ(LogCount("GameState.OyunMode == OyunMode.Casual"), 1);

    // The set begins with the map of the first placement, so it holds the results of nine draws
    // after the loop.
    std::set<int> maps{GameState::mapIdx};
    for (int k = 0; k < 8; ++k) {
        Fall();
        EXPECT_TRUE(NearStart("CasualStart" + std::to_string(GameState::mapIdx))) << "fall " << k;
        // The position is compared exactly, not by nearness: the retry must not place the player
        // again, not even on the same start point.
        const Vector3 placed = player().transform().position();
        TryAgain();
        EXPECT_EQ(player().transform().position(), placed) << "the retry keeps the respawn of the fall path";
        maps.insert(GameState::mapIdx);
    }
    // One draw at the first placement and one for each of the eight falls make nine. The eight
    // retries add none.
    EXPECT_EQ(LogCount("GameState.OyunMode == OyunMode.Casual"), 9);
    // Repeats are allowed, so the bound is loose: with even chances, nine draws over five maps
    // give two or fewer different maps about once in 400 runs.
    EXPECT_GT(maps.size(), 2u);
}

TEST_F(CasualCompetitiveTest, FixedMapStaysAfterEveryFall) {
    RegisterShared();
    GameState::mapIdx = 2;
    EnterGame();
    for (int k = 0; k < 4; ++k) {
        Fall();
        EXPECT_EQ(GameState::mapIdx, 2);
        EXPECT_TRUE(NearStart("CasualStart2"));
        TryAgain();
        EXPECT_TRUE(GameState::gameStarted);
    }
    // The message marks a random draw, so its absence shows that no draw took place, not merely
    // that map 2 came up again.
    EXPECT_FALSE(Logged("GameState.OyunMode == OyunMode.Casual"));
}

TEST_F(CasualCompetitiveTest, RandomStartOutsideRandomModeStillStarts) {
    RegisterShared();
    GameState::mapIdx = -1;
    GameState::randomMap = false;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    // The drawn index is written back over the -1, so the session knows which map it is on.
    EXPECT_GE(GameState::mapIdx, 0);
    EXPECT_TRUE(Logged("Casual map -1 outside random mode"));
}

TEST_F(CasualCompetitiveTest, MapOutsideTheStartPointsStartsNoRun) {
    RegisterShared();
    GameState::mapIdx = 9;
    // A fixed number of frames is run, as there is no start to wait for. Five start points make 0
    // to 4 the valid range, and 9 is reported instead of being clamped to the last map.
    EnterFrames(5);
    EXPECT_FALSE(GameState::gameStarted);
    EXPECT_TRUE(Logged("GameManagerCasual: no start point for Casual map 9 (5 start points)"));
}

TEST_F(CasualCompetitiveTest, SkyOfThePreviousSessionAndANewOneAfterEveryFall) {
    RegisterShared();
    // This is the index left by an earlier session. It has to survive the entry unchanged and
    // select "cube2".
    GameState::downRandomSky = 2;
    EnterGame();
    EXPECT_EQ(GameState::downRandomSky, 2);
    EXPECT_EQ(sky().aktifCubemap, "cube2") << "a new session starts with the sky of the previous one";

    std::set<int> skies;
    for (int k = 0; k < 8; ++k) {
        Fall();
        ASSERT_GE(GameState::downRandomSky, 0);
        ASSERT_LT(GameState::downRandomSky, 4);
        // The stored index and the cubemap on show must stay in step after every draw, because the
        // next session starts from the stored index.
        EXPECT_EQ(sky().aktifCubemap, "cube" + std::to_string(GameState::downRandomSky));
        skies.insert(GameState::downRandomSky);
        TryAgain();
    }
    // A draw may repeat the current sky, so the test asks for two different ones among eight
    // falls, not for a change at each fall.
    EXPECT_GT(skies.size(), 1u) << "every respawn draws a new sky";
}

TEST_F(CasualCompetitiveTest, FirstSessionDrawsARandomSky) {
    RegisterShared();
    // No sky index is set beforehand, so the manager has to draw one itself and store it.
    EnterGame();
    ASSERT_GE(GameState::downRandomSky, 0);
    EXPECT_EQ(sky().aktifCubemap, "cube" + std::to_string(GameState::downRandomSky));
}

TEST_F(CasualCompetitiveTest, WithoutBoxContainersTheErrorIsLoggedAndTheModeRuns) {
    RegisterShared(/*withBoxes=*/false);
    // Easy is the difficulty that looks for the boxes to widen. The missing containers cost only
    // the widening, not the run.
    GameState::OyunSeviye = OyunSeviye::Easy;
    EnterGame();
    EXPECT_TRUE(Logged("m_CasualKutular not found, please report to dravik"));
    EXPECT_TRUE(GameState::gameStarted);
}

TEST_F(CasualCompetitiveTest, CompetitiveStartsOnItsOwnStartPoint) {
    RegisterShared();
    GameState::OyunMode = OyunMode::Competitive;
    // Easy is set on purpose to show that Competitive ignores it: the score multiplier stays 1.0
    // instead of 0.35, the boxes are not widened and neither badge shows.
    GameState::OyunSeviye = OyunSeviye::Easy;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    EXPECT_EQ(mode(), static_cast<zelto::IGameManager*>(&competitive()));
    EXPECT_FALSE(casual().gm) << "the Casual manager stays out of a Competitive session";
    EXPECT_TRUE(NearStart("CompetitiveStart"));
    EXPECT_FLOAT_EQ(gm().SkorCarpan, 1.0f) << "no difficulty outside Casual";
    EXPECT_FALSE(casual().easyModeScaleYapildi);
    EXPECT_FALSE(On(gm().btnEasy));
    EXPECT_FALSE(On(gm().btnPro));
    EXPECT_TRUE(gm().ParticleKarlar->activeSelf());
    EXPECT_GE(GameState::downRandomSky, 0);
}

TEST_F(CasualCompetitiveTest, CompetitiveCompletionShowsTheCrownAndStaysPut) {
    RegisterShared();
    GameState::OyunMode = OyunMode::Competitive;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    // The player is moved 50 units along z from the start, so that a respawn during the completion
    // would change the position checked below.
    player().transform().position({-60, 1, 50});

    Complete();
    EXPECT_FALSE(GameState::gameStarted);
    EXPECT_TRUE(On(gm().m_oyunSonuTacAnimasyonu));
    EXPECT_TRUE(On(gm().m_PanelRankedEndGame));
    EXPECT_FALSE(gm().m_ScoreBoardManager->IsShown()) << "no fall path after a Competitive completion";
    EXPECT_EQ(player().transform().position(), Vector3(-60, 1, 50));
    EXPECT_TRUE(body().isKinematic());
}

TEST_F(CasualCompetitiveTest, CompetitiveFallRespawnsWithANewSky) {
    RegisterShared();
    GameState::OyunMode = OyunMode::Competitive;
    EnterGame();
    Fall();
    EXPECT_TRUE(competitive().playerDustu);
    EXPECT_TRUE(NearStart("CompetitiveStart"));
    EXPECT_TRUE(gm().m_ScoreBoardManager->IsShown());
    // The ranked panel belongs to a completion. A fall shows the scoreboard instead, the reverse
    // of the completion test above.
    EXPECT_FALSE(On(gm().m_PanelRankedEndGame));
    TryAgain();
    EXPECT_TRUE(GameState::gameStarted);
    EXPECT_TRUE(NearStart("CompetitiveStart"));
}

// Casual follows its completion with the fall path: the scoreboard shows, and the player is not
// put back on the start (the level was completed).
TEST_F(CasualCompetitiveTest, CasualCompletionEndsOnTheScoreboardWhereItFinished) {
    RegisterShared();
    GameState::mapIdx = 3;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    // Map 3 starts at x = 120, far from this spot, so any placement on the way to the scoreboard
    // would show.
    player().transform().position({-60, 1, 50});
    Complete();
    EXPECT_FALSE(GameState::gameStarted);
    EXPECT_TRUE(gm().m_ScoreBoardManager->IsShown());
    // The flag is set although nobody fell, because the completion runs through the fall path.
    // Code that reads playerDustu cannot take it as proof of a fall.
    EXPECT_TRUE(casual().playerDustu);
    EXPECT_EQ(player().transform().position(), Vector3(-60, 1, 50));
    EXPECT_FALSE(On(gm().m_PanelRankedEndGame)) << "the ranked panel is the Competitive mode's";
}

}  // namespace modestest
