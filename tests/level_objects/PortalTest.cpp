// Surf portals: the exit mapping, the carry through a portal, and the slow motion wearing off.
#include <algorithm>
#include <set>

#include "LevelObjectsFixture.h"
#include "level/objects/LevelObjectLinks.h"
#include "level/objects/Portal.h"
#include "level/objects/PortalManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "shared/GameState.h"
#include "shared/HaritaBilgi.h"

namespace lotest {
using namespace engine;
using zelto::GameState;
using zelto::PortalManager;

// Gives each test a Surf game with four maps, the first of them active, and a manager with two
// exits. Exit 0 leads to "Ski", map 2, and exit 1 to "toon", map 3. EnterPortal then takes a body
// through a portal in a single step.
class PortalTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        auto* cat = GameObject::Create("Catalogue")->AddComponent<zelto::HaritaBilgi>();
        // A name's position in this list is its map index, and `surf->maps` below is filled in the
        // same order.
        cat->IsımlerSurf = {"Mood", "Woodboard", "Ski", "Toon"};
        GameState::haritaBilgi = cat;
        GameState::OyunMode = zelto::OyunMode::Surf;
        GameState::mapIdx = 0;

        surf = GameObject::Create("GamaManagerSurf")->AddComponent<FakeSurfManager>();
        for (int k = 0; k < 4; ++k) {
            auto* m = GameObject::Create("SurfMap" + std::to_string(k));
            m->SetActive(k == 0);
            surf->maps.emplace_back(m);
        }
        exit0 = GameObject::Create("Exit0");
        exit0->transform().SetPositionAndRotation({100, 5, 0}, Quaternion::Euler(0, 90, 0));  // faces +x
        exit1 = GameObject::Create("Exit1");
        exit1->transform().SetPositionAndRotation({0, 5, 200}, Quaternion::Euler(0, 180, 0));  // faces -z

        pm = GameObject::Create("PortalManager")->AddComponent<PortalManager>();
        pm->PortalCikis = {exit0, exit1};
        // Entries pair with `PortalCikis` by index. "toon" is in lower case on purpose, as the
        // match with "Toon" ignores case.
        pm->PortalHarita = {"Ski", "toon"};
        // The field is a handle to an interface, so it is built from the interface pointer
        // together with the component's Life().
        pm->gameManagerSurf = Handle<zelto::ISurfHaritalar>(surf, surf->Life());
    }

    // A portal volume around the origin and the player standing in it.
    GameObject* EnterPortal(const std::string& tag = "Player") {
        // The trigger spans y = 0 to 2 and the body is created at its centre, so the overlap
        // exists from the first step.
        auto* portal = Box("Portal", {0, 1, 0}, {4, 2, 4}, true);
        portal->AddComponent<zelto::Portal>();
        GameObject* p = PlayerBody({0, 1, 0}, tag);
        // Without gravity the body's position and velocity after the step are exactly what the
        // portal set, or what they were if it did nothing.
        BodyOf(p)->useGravity(false);
        Step();
        return p;
    }

    std::vector<bool> ActiveMaps() const {
        std::vector<bool> out;
        for (auto& m : surf->maps) out.push_back(m->activeSelf());
        return out;
    }

    FakeSurfManager* surf = nullptr;
    GameObject *exit0 = nullptr, *exit1 = nullptr;
    PortalManager* pm = nullptr;
};

TEST_F(PortalTest, ExitTextsNameTheirSurfMap) {
    // The texts cover an exact name, another case, surrounding spaces, a number, an unknown name,
    // an empty text and a number with no map behind it.
    pm->PortalHarita = {"Mood", "ski", " Toon ", "2", "Atlantis", "", "99"};
    struct Case {
        int portal, map;
    };
    // " Toon " is trimmed and gives 3, and "2" is taken as the index itself. "99" comes back as
    // 99, so the lookup doesn't check that such a map exists. Portals -1 and 7 lie outside the
    // seven texts and give -1.
    for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{2, 3}, Case{3, 2}, Case{4, -1}, Case{5, -1}, Case{6, 99},
                          Case{-1, -1}, Case{7, -1}}) {
        SCOPED_TRACE(c.portal);
        EXPECT_EQ(pm->SurfHaritaIdxBul(c.portal), c.map);
    }
}

TEST_F(PortalTest, PlayerComesOutOfTheChosenExitInSlowMotion) {
    // A valid index here fixes the exit, so the outcome doesn't depend on the random generator.
    pm->TestPortal = 1;
    RecordingModeManager* gm = RegisterModeManager();
    GameObject* player = EnterPortal();
    EXPECT_EQ(GameState::portalManager.get(), pm);
    EXPECT_TRUE(Log::Contains("Player portal girdi"));
    EXPECT_EQ(player->transform().position(), Vector3(0, 5, 200));
    EXPECT_LT(Quaternion::Angle(player->transform().rotation(), exit1->transform().rotation()), 0.01f);
    const Vector3 v = BodyOf(player)->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    // The player leaves at speed 15 along the exit's forward direction. Exit 1 is turned by 180
    // degrees and faces -z, hence -15 on z and nothing on x.
    EXPECT_NEAR(v.z, -15.0f, 1e-4f);
    EXPECT_LT(Time::timeScale(), 0.35f);  // 0.3, and this frame's first blend
    EXPECT_TRUE(Log::Contains("slow mo basla"));
    EXPECT_EQ(GameState::mapIdx, -1);
    EXPECT_EQ(ActiveMaps(), (std::vector<bool>{false, false, false, true}));  // exit 1 leads to Toon
    EXPECT_TRUE(Log::Contains("ServerMapIsim: "));
    // Passing through a portal sends the mode manager none of its events.
    EXPECT_TRUE(gm->calls.empty());
    EXPECT_EQ(pm->playerCollided.get(), player);
}

TEST_F(PortalTest, TheRoomPresenceManagerHearsTheMapChange) {
    int changes = 0;
    // With this hook set, the map change goes to it and the "ServerMapIsim: " line, seen in the
    // test above, isn't logged. The lambda refers to the local counter, so it may run only while
    // this test does.
    zelto::LevelLinks().mapChanged = [&] { ++changes; };
    EnterPortal();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(Log::Contains("ServerMapIsim: "));
}

TEST_F(PortalTest, OnlyThePlayerUsesPortals) {
    GameObject* crate = EnterPortal("Untagged");
    EXPECT_FALSE(Log::Contains("Player portal girdi"));
    EXPECT_EQ(crate->transform().position(), Vector3(0, 1, 0));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameState::mapIdx, 0);
}

TEST_F(PortalTest, AnInvalidTestExitMeansARandomOne) {
    Step();  // the manager registers
    // The body is far above the ground and no portal exists in this test. The handler is called
    // directly, and no step runs in between that could move the body.
    GameObject* player = PlayerBody({0, 50, 0});
    Collider* col = player->GetComponent<Collider>();
    // With two exits the valid indices are 0 and 1, so these values lie below the range, just past
    // its end and well beyond it.
    for (int testPortal : {-1, 2, 7}) {
        pm->TestPortal = testPortal;
        std::set<int> seen;
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            Random::Seed(seed);
            pm->Olay_PortalGirildi(nullptr, col);
            const Vector3 p = player->transform().position();
            ASSERT_TRUE(p == exit0->transform().position() || p == exit1->transform().position());
            seen.insert(p == exit0->transform().position() ? 0 : 1);
            // The same seed draws the same exit.
            Random::Seed(seed);
            pm->Olay_PortalGirildi(nullptr, col);
            EXPECT_EQ(player->transform().position(), p);
        }
        // Over 24 seeds both exits must turn up, which rules out a fallback to one fixed exit.
        EXPECT_EQ(seen.size(), 2u) << testPortal;
    }
}

TEST_F(PortalTest, WithoutAColliderTheRememberedPlayerIsCarried) {
    pm->TestPortal = 0;
    GameObject* player = EnterPortal();
    EXPECT_EQ(player->transform().position(), Vector3(100, 5, 0));
    // Moved away first, so that the final position can only come from the second carry.
    player->transform().position({3, 3, 3});
    pm->TestPortal = 1;
    // The empty collider names nobody, so the manager falls back on `playerCollided`, stored when
    // the player entered before.
    pm->Olay_PortalGirildi(nullptr, {});
    EXPECT_EQ(player->transform().position(), Vector3(0, 5, 200));
}

TEST_F(PortalTest, AnExitThatNamesNoMapKeepsTheMapsAsTheyAre) {
    // Two ways to lead nowhere: "Atlantis" is looked up as -1, while "99" is looked up as 99, past
    // the four maps.
    pm->PortalHarita = {"Atlantis", "99"};
    for (int e : {0, 1}) {
        SCOPED_TRACE(e);
        Log::ClearCaptured();
        pm->TestPortal = e;
        GameObject* player = EnterPortal();
        EXPECT_EQ(ActiveMaps(), (std::vector<bool>{true, false, false, false}));
        EXPECT_TRUE(Log::Contains("leads to no Surf map"));
        // The player is still carried to the exit although no map can be switched on.
        EXPECT_EQ(player->transform().position(), pm->PortalCikis[static_cast<size_t>(e)]->transform().position());
        // Normal speed is restored by hand so that the next pass doesn't start in the slow motion
        // of this one.
        Time::timeScale(1.0f);
        GameObject::Destroy(player);
        Step();
    }
}

TEST_F(PortalTest, APortalWithoutExitsChangesNothing) {
    // With no exits the portal must give up before any of its effects: no carry, no slow motion
    // and no change of map.
    pm->PortalCikis.clear();
    GameObject* player = EnterPortal();
    EXPECT_TRUE(Log::Contains("no exits"));
    EXPECT_EQ(player->transform().position(), Vector3(0, 1, 0));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameState::mapIdx, 0);
    EXPECT_EQ(ActiveMaps(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(PortalTest, SlowMotionWearsOffToExactlyOne) {
    EnterPortal();
    ASSERT_LT(Time::timeScale(), 0.35f);
    float last = Time::timeScale();
    int frames = 0;
    // The limit of 600 frames ends the loop if the scale never gets back to 1.
    while (Time::timeScale() < 1.0f && frames < 600) {
        Frames60(1);
        ++frames;
        const float ts = Time::timeScale();
        ASSERT_GE(ts, last);
        // Values between 0.95 and 1 must never be seen, because the blend jumps to 1 once it
        // passes 0.95.
        if (ts < 1.0f) {
            ASSERT_LE(ts, 0.95f);
        }
        last = ts;
    }
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // About two seconds of real time from 0.3: the blend's pace is 2 x (scaled) frame time.
    EXPECT_GT(frames, 60);
    // Worked out as a continuous blend, 0.3 to 0.95 takes about 1.9 s, or some 114 frames, so the
    // bounds of 60 and 240 leave room on both sides.
    EXPECT_LT(frames, 240);
    EXPECT_EQ(LogCount("slow mo bitti"), 1);
    Frames60(30);
    // Another 30 frames must not log the end again: the recovery stops once it is done.
    EXPECT_EQ(LogCount("slow mo bitti"), 1);
}

TEST_F(PortalTest, SlowMotionHoldsWhileTheGameIsPaused) {
    EnterPortal();
    const float slow = Time::timeScale();
    GameState::Paused = true;
    // These 120 frames last 2 s, long enough for a full recovery if the pause were ignored.
    Frames60(120);
    EXPECT_EQ(Time::timeScale(), slow);
    GameState::Paused = false;
    Frames60(300);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PortalTest, LeavingTheSceneInSlowMotionRestoresTheTimeScale) {
    EnterPortal();
    ASSERT_LT(Time::timeScale(), 1.0f);
    // Destroying the manager removes what would have finished the recovery, so its removal has to
    // put the scale back to 1 and clear the global handle.
    GameObject::Destroy(&pm->gameObject());
    Frames60(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(GameState::portalManager.empty());
}

TEST_F(PortalTest, SlowMotionRecoveryFollowsItsBlendAndEndsAbove095) {
    // Each frame (1/60 s real, scaled by the time scale) moves the scale toward 1 by 2 x frame
    // time; the first value above 0.95 becomes exactly 1.
    EnterPortal();
    // The portal set 0.3; the frame that entered it has already blended once.
    ASSERT_GE(Time::timeScale(), 0.3f);
    ASSERT_LT(Time::timeScale(), 0.35f);
    bool ended = false;
    for (int f = 0; f < 600 && !ended; ++f) {
        const float prev = Time::timeScale();
        // The same blend worked out by hand. From 0.3 the factor is 2 x 1/60 x 0.3 = 0.01, which
        // gives 0.3 + 0.7 x 0.01 = 0.307. The pace grows with the scale itself, so the recovery
        // starts slowly.
        const float blended = prev + (1.0f - prev) * std::min(1.0f, 2.0f * (1.0f / 60.0f) * prev);
        Frames60(1);
        SCOPED_TRACE(f);
        if (blended > 0.95f) {
            EXPECT_EQ(Time::timeScale(), 1.0f);
            ended = true;
        } else {
            ASSERT_NEAR(Time::timeScale(), blended, 2e-5f);
        }
    }
    // Fails if the loop ran out of frames without the blend ever passing 0.95.
    EXPECT_TRUE(ended);
}

}  // namespace lotest
