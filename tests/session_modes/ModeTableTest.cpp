// What each mode manager does differently, on one-start-point JSON map scenes: first frame,
// placement, sky and snow, the drawn scene, the view distance, the fall and the completion.
#include <gtest/gtest.h>

#include <functional>

#include "ModesFixture.h"
#include "level/objects/LevelObjectLinks.h"
#include "movement/ButonManager.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Rigidbody.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/ScoreBoardManager.h"
#include "session/modes/GamaManagerInfinite.h"
#include "session/modes/GamaManagerSpeedrun.h"
#include "session/modes/ModeKurallari.h"

namespace modestest {
using namespace engine;
using zelto::GameState;
using zelto::OyunMode;

namespace {

// One row is one mode. `select` is a function and not a value because the modes write different
// GameState fields, and it has to run after the fixture is reset.
struct ModeCase {
    const char* name;
    std::function<void()> select;  // writes the selection
    const char* scene;
    const char* type;
    const char* startField;
    bool runStarts;
    bool mapSceneDrawn;   // the map's own scene becomes the active one
    bool snow;
    float farClip;        // 0: left alone
    bool mapChanged;      // the room is told the map changed
    bool operationMark;   // completing stores OperationTamamlandiSafeBounce = 1
    const char* wiringError;
};

// Parkour and Operation select the same OyunMode and differ only in the ParkourMap, yet they end
// in different managers. Showcase is the one row that starts no run and leaves the base scene
// active.
const ModeCase kCases[] = {
    {"Parkour", [] { GameState::OyunMode = OyunMode::Parkour; GameState::ParkourMap = zelto::ParkourMap::Iceworld; },
     "gameIceworld", "GamaManagerParkour", "baslangicParkour", true, true, false, 0, true, false,
     "GamaManagerParkour couldn't find global GameManager"},
    {"Operation", [] { GameState::OyunMode = OyunMode::Parkour; GameState::ParkourMap = zelto::ParkourMap::Safebounce; },
     "gameOperationSafebounce", "GamaManagerOperation", "baslangicOperationSafe", true, true, true, 0, true, true,
     "GamaManagerOperation couldn't find global GameManager"},
    {"Infinite", [] { GameState::OyunMode = OyunMode::Infinite; GameState::InfiniteMap = zelto::InfiniteMap::Helena; },
     "infiniteHelena", "GamaManagerInfinite", "baslangicInfinite", true, true, false, 30, false, true,
     "GamaManagerOperation couldn't find global GameManager"},
    {"Speedrun", [] { GameState::OyunMode = OyunMode::Speedrun; GameState::SpeedrunMap = zelto::SpeedrunMap::Chess; },
     "gameChess", "GamaManagerSpeedrun", "baslangic", true, true, false, 3000, false, false,
     "GamaManagerOperation couldn't find global GameManager"},
    {"Showcase", [] { GameState::OyunMode = OyunMode::Showcase; },
     "gameShowcase", "GamaManagerShowcase", "baslangicShowcase", false, false, false, 0, true, false,
     "GamaManagerShowcase couldn't find global GameManager"},
};

}  // namespace

class ModeTableTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        mapChanged_ = 0;
        // The hook counts the calls that tell the room about a new map. It captures this fixture,
        // so it must not outlive it.
        zelto::LevelLinks().mapChanged = [this] { ++mapChanged_; };
    }
    void TearDown() override {
        // The hook is cleared before the base tear-down, so nothing that happens during the
        // tear-down can count, and no later test calls into a destroyed fixture.
        zelto::LevelLinks().mapChanged = nullptr;
        ModesFixture::TearDown();
    }

    // A map scene with one start point on a slab and the mode manager `type`.
    void RegisterSimple(const std::string& scene, const std::string& type, const std::string& startField,
                        Json extra = Json::object()) {
        // The field that names the start point differs from manager to manager, so it is passed
        // in. Extra fields are added afterwards and win over it if the key is the same.
        Json fields = {{startField, "Start"}};
        for (auto& [k, v] : extra.items()) fields[k] = v;
        Json objects = Json::array({Slab("Floor", {0, -0.5f, 0}, {30, 1, 60}), StartPoint("Start", {3, 1.0f, 2}, 45),
                                    Obj("ModeManager", {0, 0, 0}, {{"components", Json::array({Component(type, fields)})}})});
        // The map has its own sky, "night", so a test can tell whether the map's environment or
        // the base scene's is drawn.
        RegisterMap(scene, {{"environment", {{"sky", "night"}, {"fog", true}}}, {"objects", objects}});
    }
    // The table tests run several modes in one test body, where gtest does not renew the fixture.
    // Call this before `select`, so that the selection is written on the fresh state.
    void Reset() {
        TearDown();
        SetUp();
    }
    // A missing particle object counts as no snow, so a row that expects snow also proves that the
    // object is wired.
    bool Snow() { return gm().ParticleKarlar && gm().ParticleKarlar->activeSelf(); }
    int mapChanged_ = 0;
};

TEST_F(ModeTableTest, EveryModeFollowsItsRowOfTheTable) {
    for (const ModeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.select();
        // This ties the row to the scene table: the class placed in the scene must be the one the
        // rules name for it.
        ASSERT_EQ(zelto::ModeManagerTurleri(c.scene), std::vector<std::string>{c.type});
        RegisterSimple(c.scene, c.type, c.startField);
        // A fixed number of frames is used because the Showcase row never starts a run that could
        // be waited for.
        EnterFrames(4);

        zelto::IGameManager* m = mode();
        ASSERT_NE(m, nullptr);
        // The interface carries no type name, so the pointer is cast across to the component side
        // of the same object.
        EXPECT_STREQ(dynamic_cast<engine::Component*>(m)->TypeName(), c.type);
        EXPECT_EQ(GameState::gameStarted, c.runStarts);
        EXPECT_TRUE(NearStart("Start"));
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), c.mapSceneDrawn ? std::string(c.scene) : "game2");
        EXPECT_EQ(Snow(), c.snow);
        // Snow is held in two places, the particle object and the active scene's environment, and
        // both have to agree with the row.
        EXPECT_EQ(SceneManager::GetActiveScene()->environment().snow, c.snow);
        // A row with 0 must leave the camera at 2000. Infinite pulls the view in to 30 and
        // Speedrun pushes it out to 3000.
        if (c.farClip > 0) EXPECT_FLOAT_EQ(Camera::main()->farClipPlane, c.farClip);
        else EXPECT_FLOAT_EQ(Camera::main()->farClipPlane, 2000.0f);
        // Only whether the room was told is checked, not how often.
        EXPECT_EQ(mapChanged_ > 0, c.mapChanged);
        EXPECT_FALSE(Logged("couldn't find global GameManager"));

        // The start is at z = 2, so standing at z = 50 makes a respawn during the completion
        // visible.
        player().transform().position({0, 1, 50});
        Complete();
        EXPECT_TRUE(GameState::b_levelTamamlandi);
        EXPECT_TRUE(gm().m_ScoreBoardManager->IsShown()) << "the completion ends on the scoreboard like a fall";
        EXPECT_EQ(player().transform().position(), Vector3(0, 1, 50)) << "without a respawn";
        // The default of 0 is what a row without the mark reads, so the same line also proves that
        // those modes store nothing.
        EXPECT_EQ(zelto::CachedPrefs::GetInt(zelto::PInt::OperationTamamlandiSafeBounce, 0), c.operationMark ? 1 : 0);
    }
}

TEST_F(ModeTableTest, WithoutTheSessionManagerNoRunStartsAndTheClassIsNamed) {
    for (const ModeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.select();
        RegisterSimple(c.scene, c.type, c.startField);
        // The base scene holds one empty object and no session manager. The map is then added on
        // top of it, since a map scene opened alone would reload itself through game2.
        SceneManager::Register("base", [](Scene&) { GameObject::Create("Nothing"); });
        ASSERT_NE(SceneManager::LoadSceneImmediate("base"), nullptr);
        ASSERT_NE(SceneManager::LoadSceneImmediate(c.scene, LoadSceneMode::Additive), nullptr);
        Frames(3);
        EXPECT_TRUE(Logged(c.wiringError));
        EXPECT_FALSE(GameState::gameStarted);
        EXPECT_NE(mode(), nullptr) << "it registers even so";
        // The level objects' events reach nothing, and nothing breaks.
        mode()->Olay_CarpismaSkorKutusu(nullptr, {});
        // Each callback gets an empty sender and empty arguments, so it has to notice the missing
        // session manager before it uses anything else.
        mode()->Olay_OyuncuDustu(nullptr, {});
        mode()->Olay_LevelTamamlandi(nullptr, {});
        // Even a direct start request must not set gameStarted when there is no session to run.
        mode()->StartGame();
        EXPECT_FALSE(GameState::gameStarted);
    }
}

TEST_F(ModeTableTest, MissingStartPointIsReportedAndStartsNoRun) {
    GameState::OyunMode = OyunMode::Parkour;
    GameState::ParkourMap = zelto::ParkourMap::Alter;
    Json objects = Json::array({Slab("Floor", {0, -0.5f, 0}, {30, 1, 60}),
                                Obj("ModeManager", {0, 0, 0}, {{"components", Json::array({Component("GamaManagerParkour")})}})});
    RegisterMap("gameAlter", {{"objects", objects}});
    EnterFrames(4);
    // Two messages are expected: one about the unset field, and one that names the manager when it
    // finds no start point to use.
    EXPECT_TRUE(Logged("no 'baslangicParkour'; no run can start on this map"));
    EXPECT_TRUE(Logged("GamaManagerParkour: no start point baslangicParkour"));
    EXPECT_FALSE(GameState::gameStarted);
}

TEST_F(ModeTableTest, ParkourSnowAndDepthArePerMap) {
    GameState::OyunMode = OyunMode::Parkour;
    // Iceworld has no snow in the table above. Here the same map gets it from particle_karlar, so
    // the setting comes from the scene's field and not from the map's name.
    GameState::ParkourMap = zelto::ParkourMap::Iceworld;
    RegisterSimple("gameIceworld", "GamaManagerParkour", "baslangicParkour",
                   {{"particle_karlar", true}, {"cameraDepthMode", true}});
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    EXPECT_TRUE(Snow());
    EXPECT_TRUE(SceneManager::GetActiveScene()->environment().snow);
    EXPECT_TRUE(gm().cameraDepthActive);
    EXPECT_TRUE(Logged("depthModeActive: True"));
    EXPECT_EQ(SceneManager::GetActiveScene()->environment().sky, "night") << "the map's own sky is drawn";
}

TEST_F(ModeTableTest, ContinueAfterARewardedVideoKeepsThePlayerWhereTheFallPathPutIt) {
    struct Case {
        const char* name;
        std::function<void()> select;
        const char* scene;
        const char* type;
        const char* field;
    };
    // These two managers place the player at a fall and again at a normal retry, so the rewarded
    // continue has to skip a placement that would otherwise happen.
    const Case cases[] = {
        {"Infinite", [] { GameState::OyunMode = OyunMode::Infinite; GameState::InfiniteMap = zelto::InfiniteMap::Columns; },
         "infiniteColumns", "GamaManagerInfinite", "baslangicInfinite"},
        {"Speedrun", [] { GameState::OyunMode = OyunMode::Speedrun; GameState::SpeedrunMap = zelto::SpeedrunMap::Go; },
         "gameGo", "GamaManagerSpeedrun", "baslangic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.select();
        RegisterSimple(c.scene, c.type, c.field);
        EnterGame();
        ASSERT_TRUE(GameState::gameStarted);
        if (std::string(c.name) == "Infinite") EXPECT_TRUE(zelto::GamaManagerInfinite::i);
        else EXPECT_TRUE(zelto::GamaManagerSpeedrun::i);

        Fall();
        ASSERT_TRUE(NearStart("Start"));
        const Vector3 placed = player().transform().position();
        // The log line stands for one placement. The count is taken after the first fall, and
        // later checks compare with it, so earlier placements do not matter.
        const int jitters = LogCount("RandomizePlayerLocation");
        zelto::ButonManager* b = zelto::ButonManager::i.get();
        ASSERT_NE(b, nullptr);
        // The reward resumes the run at once, from the spot where the fall already put the player;
        // the position is compared exactly.
        b->OnRewardedButton();
        EXPECT_TRUE(GameState::gameStarted);
        EXPECT_EQ(player().transform().position(), placed);
        EXPECT_EQ(LogCount("RandomizePlayerLocation"), jitters) << "no second placement";

        // The flag belongs to one continue only. If it stayed set, the next ordinary retry would
        // skip its placement too.
        Fall();
        EXPECT_FALSE(GameState::scoreBoardRewarded) << "the next placement clears the flag";
        TryAgain();
        // The second fall adds one placement and the retry adds another, which gives jitters + 2.
        // The rewarded continue in between added none.
        EXPECT_EQ(LogCount("RandomizePlayerLocation"), jitters + 2) << "fall and try again both place";
    }
}

TEST_F(ModeTableTest, ShowcaseHidesTheHudAndFreezesThePlayerWithoutARun) {
    GameState::OyunMode = OyunMode::Showcase;
    RegisterSimple("gameShowcase", "GamaManagerShowcase", "baslangicShowcase");
    // Thirty frames are far more than the table test allows, so a run that started late would
    // still be caught.
    EnterFrames(30);
    EXPECT_FALSE(GameState::gameStarted);
    EXPECT_TRUE(body().isKinematic());
    EXPECT_TRUE(NearStart("Start"));
    // An empty list would let the loop below pass without checking anything. In the loop, an empty
    // entry counts as hidden.
    ASSERT_FALSE(gm().showcaseGizlenecekler.empty());
    for (auto& go : gm().showcaseGizlenecekler) EXPECT_FALSE(go && go->activeSelf()) << (go ? go->name : "");
    // The Parkour test sees this message when its run starts, so a count of zero shows that the
    // start code was not reached.
    EXPECT_EQ(LogCount("depthModeActive"), 0) << "the session's run start never ran";
}

TEST_F(ModeTableTest, MapSceneOpenedAloneReloadsQuietlyThroughTheBaseScene) {
    // The wrong mode is set on purpose: Parkour and Airdrop can then only come from the scene that
    // was opened.
    GameState::OyunMode = OyunMode::Casual;
    RegisterSimple("gameAirdrop", "GamaManagerParkour", "baslangicParkour");
    ASSERT_NE(SceneManager::LoadSceneImmediate("gameAirdrop"), nullptr);
    // The detour through the base scene takes some frames, so the loop waits for the run, for ten
    // frames at most.
    for (int k = 0; k < 10 && !GameState::gameStarted; ++k) Frames(1);
    EXPECT_EQ(GameState::OyunMode, OyunMode::Parkour);
    EXPECT_EQ(GameState::ParkourMap, zelto::ParkourMap::Airdrop);
    EXPECT_TRUE(GameState::gameStarted);
    // The base scene is loaded now although the test never asked for it, which proves that the map
    // went through it.
    EXPECT_NE(SceneManager::GetSceneByName("game2"), nullptr);
    EXPECT_FALSE(Logged("couldn't find global GameManager")) << "the lonely copy stays quiet while it reloads";
}

}  // namespace modestest
