// The Surf mode manager on a JSON "gameSurf" scene: one start point and map object per Surf map.
#include <gtest/gtest.h>

#include "ModesFixture.h"
#include "level/objects/PortalManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/physics/Collider.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/ScoreBoardManager.h"
#include "session/modes/GamaManagerSurf.h"

namespace modestest {
using namespace engine;
using zelto::GameState;

class SurfModeTest : public ModesFixture {
protected:
    void SetUp() override {
        // The base set-up puts the globals at known values, so the mode is chosen after it and
        // before the scene loads.
        ModesFixture::SetUp();
        GameState::OyunMode = zelto::OyunMode::Surf;
    }

    // `count` Surf maps 40 units apart, each a slab (the map object) with its start point on top;
    // a portal whose only exit leads to map `portalTo`.
    void RegisterSurf(int count, int portalTo = 2) {
        Json objects = Json::array();
        Json starts = Json::array(), maps = Json::array();
        for (int k = 0; k < count; ++k) {
            // Slabs are 30 wide, so neighbours leave a gap of 10: map 0 covers x from -15 to 15
            // and map 1 from 25 to 55. A position therefore belongs to one map at most.
            const float x = 40.0f * static_cast<float>(k);
            objects.push_back(Obj("SurfMap" + std::to_string(k), {x, 0, 0},
                                  {{"children", Json::array({Slab("Floor", {0, -0.5f, 0}, {30, 1, 60})})}}));
            // Yaw runs through 0, 90, 180 and 270 and begins again at map 4, so placement is
            // checked for turned start points too.
            objects.push_back(StartPoint("SurfStart" + std::to_string(k), {x, 1.0f, 0}, 90.0f * static_cast<float>(k % 4)));
            starts.push_back("SurfStart" + std::to_string(k));
            maps.push_back("SurfMap" + std::to_string(k));
        }
        // The exit hangs at the x of its target map: x = 80 for the default map 2, x = 120 for map
        // 3.
        objects.push_back(Obj("Exit0", {40.0f * static_cast<float>(portalTo), 3, 10}));
        objects.push_back(Obj("Portals", {0, 0, 0},
                              {{"components", Json::array({Component("PortalManager", {{"TestPortal", 0},
                                                                                       {"PortalCikis", {"Exit0"}},
                                                                                       {"PortalHarita", {std::to_string(portalTo)}}})})}}));
        // Both lists are filled in the same loop, so index k names the start point and the map
        // object of the same map.
        objects.push_back(Obj("ModeManager", {0, 0, 0},
                              {{"components", Json::array({Component("GamaManagerSurf", {{"SurfBaslangiclar", starts},
                                                                                         {"SurfHaritalar", maps}})})}}));
        RegisterMap("gameSurf", {{"environment", {{"sky", "day"}}}, {"objects", objects}});
    }

    // The cast also yields null when no manager is registered, so both cases end in this
    // exception.
    zelto::GamaManagerSurf& surf() {
        auto* s = dynamic_cast<zelto::GamaManagerSurf*>(mode());
        if (!s) throw std::runtime_error("the active mode manager is not the Surf one");
        return *s;
    }
    // Find also returns inactive objects, which is what lets a switched-off map be queried. An
    // index beyond the registered maps would dereference null.
    bool MapOn(int k) { return Find("SurfMap" + std::to_string(k))->activeSelf(); }
    bool Snow() { return gm().ParticleKarlar && gm().ParticleKarlar->activeSelf(); }
};

TEST_F(SurfModeTest, StartsOnTheSelectedMapWithOnlyThatMapSwitchedOn) {
    RegisterSurf(3);
    // Set before EnterGame, since the run start reads the selection.
    GameState::mapIdx = 1;
    EnterGame();

    ASSERT_TRUE(GameState::gameStarted);
    EXPECT_TRUE(NearStart("SurfStart1"));
    EXPECT_FALSE(MapOn(0));
    EXPECT_TRUE(MapOn(1));
    EXPECT_FALSE(MapOn(2));
    EXPECT_EQ(GameState::mapIdx, 1);
    EXPECT_TRUE(Snow());
    EXPECT_TRUE(Logged("ServerMapIsim: ")) << "the room is told the map changed";
    EXPECT_FALSE(Find("SurfStart1")->GetComponent<MeshRenderer>()->enabled()) << "start markers are hidden";
    EXPECT_EQ(surf().gm.get(), &gm());
}

TEST_F(SurfModeTest, SnowFollowsTheSurfMap) {
    // Fifteen maps give indices 0 to 14, so that both 12 and 9 exist.
    RegisterSurf(15);
    GameState::mapIdx = 12;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    EXPECT_FALSE(Snow()) << "Surf map 12 has no snow";

    // The scene is not reloaded; the new index takes effect through the fall path alone.
    GameState::mapIdx = 9;
    Fall();  // the fall path places the player on map 9 and sets its sky
    EXPECT_TRUE(NearStart("SurfStart9"));
    EXPECT_TRUE(Snow()) << "Surf map 9 has snow";
}

TEST_F(SurfModeTest, RetryAfterAFallStartsWhereTheFallPathPlacedThePlayer) {
    RegisterSurf(3);
    GameState::mapIdx = 2;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    // Moves the player well below the map, so the start-point check after the fall can pass only
    // if the fall path moved it back.
    player().transform().position({0, -50, 0});

    Fall();
    EXPECT_TRUE(surf().playerDustu);
    EXPECT_FALSE(GameState::gameStarted);
    ASSERT_TRUE(NearStart("SurfStart2"));
    // The jitter is random, so the exact spot is kept: a second placement would almost surely
    // differ from it even though it could still pass NearStart.
    const Vector3 placed = player().transform().position();

    TryAgain();
    EXPECT_TRUE(GameState::gameStarted);
    EXPECT_EQ(player().transform().position(), placed) << "not placed (and jittered) a second time";
    // One placement at the run start and one in the fall; a retry that placed the player again
    // would make it three.
    EXPECT_EQ(LogCount("RandomizePlayerLocation"), 2);
}

TEST_F(SurfModeTest, RetryAfterACompletedLevelStartsOnTheStartPointAgain) {
    RegisterSurf(3);
    GameState::mapIdx = 1;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    // No frames are run after this, so gravity cannot move the player and the exact comparison
    // below holds.
    player().transform().position({40, 1, 55});  // at the level end

    Complete();
    EXPECT_TRUE(GameState::b_levelTamamlandi);
    EXPECT_TRUE(gm().m_ScoreBoardManager->IsShown()) << "the completed run ends on the scoreboard";
    EXPECT_EQ(player().transform().position(), Vector3(40, 1, 55)) << "no respawn after a completion";

    TryAgain();
    EXPECT_TRUE(GameState::gameStarted);
    // Unlike a fall, a completion leaves the player where it is, so here the retry itself has to
    // do the placing.
    EXPECT_TRUE(NearStart("SurfStart1")) << "the retry does not start at the level end";
}

TEST_F(SurfModeTest, RandomSelectionStartsOnARandomMapAndKeepsIt) {
    RegisterSurf(6);
    // An index of -1 asks for a random map; the run start writes its choice back to mapIdx, which
    // is read below.
    GameState::mapIdx = -1;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    const int chosen = GameState::mapIdx;
    ASSERT_GE(chosen, 0);
    ASSERT_LT(chosen, 6);
    EXPECT_TRUE(NearStart("SurfStart" + std::to_string(chosen)));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(MapOn(k), k == chosen) << k;

    Fall();
    EXPECT_EQ(GameState::mapIdx, chosen) << "a respawn stays on the map of the session";
    EXPECT_TRUE(NearStart("SurfStart" + std::to_string(chosen)));
}

TEST_F(SurfModeTest, AfterAPortalTheRespawnIsOnTheMapThePortalOpened) {
    // Four maps make index 3 valid, and a target other than the start map shows which one the
    // respawn uses.
    RegisterSurf(4, /*portalTo=*/3);
    GameState::mapIdx = 0;
    EnterGame();
    ASSERT_TRUE(GameState::gameStarted);
    zelto::PortalManager* portals = GameState::portalManager.get();
    ASSERT_NE(portals, nullptr);

    Collider* c = player().GetComponent<Collider>();
    // std::any remembers the exact type, so the argument is passed as a Collider pointer, not as a
    // GameObject or a derived collider.
    portals->Olay_PortalGirildi(nullptr, std::any(c));
    ASSERT_EQ(GameState::mapIdx, -1) << "the portal leaves the selection open";
    ASSERT_TRUE(MapOn(3));
    ASSERT_FALSE(MapOn(0));

    Fall();
    // With -1 still in mapIdx a plain run start would draw a random map; the fall has to settle on
    // the map the portal opened instead.
    EXPECT_EQ(GameState::mapIdx, 3);
    EXPECT_TRUE(NearStart("SurfStart3"));
    EXPECT_TRUE(MapOn(3));
}

TEST_F(SurfModeTest, SelectionOutsideTheStartPointsStartsNoRun) {
    RegisterSurf(3);
    // Three start points allow indices 0 to 2, so 7 is out of range. A fixed number of frames is
    // run because there is no start to wait for.
    GameState::mapIdx = 7;
    EnterFrames(5);
    EXPECT_FALSE(GameState::gameStarted);
    EXPECT_NE(mode(), nullptr) << "the manager registered";
    EXPECT_TRUE(Logged("GamaManagerSurf: no start point for Surf map 7 (3 start points)"));
    EXPECT_TRUE(Logged("no run starts"));
}

}  // namespace modestest
