// The fixed step of the controller against the real physics: ground check, the grounded and the
// airborne branches, the caps and the forward fold.
#include <cmath>

#include "MovementFixture.h"
#include "movement/ButonManager.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/Physics.h"
#include "shared/GameState.h"

using namespace movetest;
using engine::Vector3;
using zelto::GameState;

namespace {

class ControllerStep : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        FlatWithPlayer({0, 1, 0}, false);
        Settle();
        zelto::InputManager::i->enabled(false);  // the record is written by hand
        player().mouseLook.XSensitivity = 0;      // and look input turns nothing
        player().mouseLook.YSensitivity = 0;
    }
    // Lifts the player high above the ground, at rest.
    void Airborne(float height = 60.0f) {
        body().position({0, height, 0});
        body().velocity({});
        Frames(1);
        ASSERT_FALSE(player().Grounded());
    }
    // One fixed step with the body moving at v.
    Vector3 StepFrom(const Vector3& v) {
        body().velocity(v);
        engine::Engine::Tick(0.02f);
        return body().velocity();
    }
};

}  // namespace

// --- ground check --------------------------------------------------------------------------------

TEST_F(ControllerStep, GroundedOnTheGroundAirborneAbove) {
    EXPECT_TRUE(player().Grounded());
    EXPECT_EQ(player().m_GroundContactNormal, Vector3::up());
    Airborne();
    EXPECT_FALSE(player().Grounded());
    EXPECT_EQ(player().m_GroundContactNormal, Vector3::up());
}

TEST_F(ControllerStep, LandingRaisesGroundEventOnceAndAirEventEveryAirborneStep) {
    int ground = 0, air = 0;
    player().GroundEvent.Add([&](engine::Object* s) {
        EXPECT_EQ(s, &player());
        ++ground;
    });
    player().AirEvent.Add([&](engine::Object*) { ++air; });
    body().position({0, 3, 0});
    int airSteps = 0;
    for (int k = 0; k < 100; ++k) {
        Frames(1);
        if (!player().Grounded()) ++airSteps;
    }
    EXPECT_EQ(ground, 1);
    EXPECT_EQ(air, airSteps);
    EXPECT_GT(airSteps, 10);
}

TEST_F(ControllerStep, SlideLandingRaisesNoGroundEventButEndsTheJump) {
    engine::Json pad = {{"name", "ice_slide_pad"}, {"position", {20, 0.25, 0}}, {"shape", "box"},
                        {"size", {6, 0.5, 6}}, {"collider", true}};
    engine::SceneLoader::BuildObject(pad, nullptr, "test");
    int ground = 0;
    player().GroundEvent.Add([&](engine::Object*) { ++ground; });
    body().position({20, 4, 0});
    player().m_Jumping = true;
    Settle();
    EXPECT_TRUE(player().Grounded());
    EXPECT_EQ(ground, 0);
    EXPECT_FALSE(player().Jumping());
}

// --- grounded branch -------------------------------------------------------------------------------

TEST_F(ControllerStep, GroundAccelerationReachesAndHoversAroundTheLimit) {
    record().fwd = true;
    float prev = 0;
    int steps = 0;
    while (LocalVelocity().z < 0.99f * 8.0f && steps < 200) {
        Frames(1);
        ++steps;
        EXPECT_NEAR(LocalVelocity().z - prev, 0.1f, 1e-3f) << "velocity change per step";
        prev = LocalVelocity().z;
    }
    EXPECT_EQ(steps, 80);
    float lo = 100, hi = 0;
    for (int k = 0; k < 100; ++k) {
        Frames(1);
        lo = std::min(lo, LocalVelocity().z);
        hi = std::max(hi, LocalVelocity().z);
    }
    EXPECT_NEAR(lo, 7.92f, 0.11f);
    EXPECT_NEAR(hi, 7.92f, 0.11f);
}

TEST_F(ControllerStep, ExactlyOppositeInputStopsAtOnceAnyOtherAngleDoesNot) {
    record().bck = true;
    // Moving straight forward, back held: 180 degrees exactly, the velocity is cleared and only
    // this step's push (backwards, 0.1) remains.
    Vector3 v = StepFrom({0, 0, 5});
    EXPECT_NEAR(v.z, -0.1f, 1e-4f);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    // A sideways drift far below what single precision tells apart from straight still reads as
    // exactly opposite (the angle is worked like every other angle check).
    for (float drift : {2.8e-6f, -1e-6f}) {
        v = StepFrom({drift, 0, 5});
        EXPECT_NEAR(v.z, -0.1f, 1e-4f) << "drift " << drift;
    }
    // A hair off: no stop, just the push.
    v = StepFrom({0.01f, 0, 5});
    EXPECT_GT(v.z, 4.8f);
}

TEST_F(ControllerStep, BackwardPushReversesAboveTheLimit) {
    record().bck = true;
    EXPECT_NEAR(StepFrom({0, 0, -3}).z, -3.1f, 1e-4f) << "below the limit: accelerates backwards";
    EXPECT_NEAR(StepFrom({0, 0, -9}).z, -8.9f, 1e-4f) << "above the limit: pushed back";
    record().bck = false;
    record().fwd = true;
    EXPECT_NEAR(StepFrom({0, 0, 9}).z, 8.9f, 1e-4f);
}

TEST_F(ControllerStep, WithoutInputItBrakesThenStopsThenSleeps) {
    // Brake: 0.8 per step against the local forward motion only.
    EXPECT_NEAR(StepFrom({0, 0, 5}).z, 4.2f, 1e-4f);
    EXPECT_NEAR(StepFrom({0, 0, -5}).z, -4.2f, 1e-4f);
    // At or below 2: zero at once.
    Vector3 v = StepFrom({1.5f, 0, 1.2f});
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    Frames(2);
    EXPECT_TRUE(body().IsSleeping());
    EXPECT_EQ(body().velocity(), Vector3::zero());
    // Holding forward wakes it again.
    record().fwd = true;
    Frames(2);
    EXPECT_FALSE(body().IsSleeping());
    EXPECT_GT(LocalVelocity().z, 0.15f);
}

TEST_F(ControllerStep, JumpStartsFromTheGroundWithTheImpulse) {
    int jumps = 0;
    player().JumpEvent.Add([&](engine::Object*) { ++jumps; });
    record().jump = true;
    Frames(1);  // the frame step requests the jump
    Frames(1);  // the fixed step starts it
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(player().Jumping());
    // The controller's own JumpForce (30; no level tuning here) / 10 kg, less one step of gravity.
    EXPECT_NEAR(body().velocity().y, 3.0f - 9.81f * 0.02f, 0.05f);
    record().jump = false;
    Settle();
    EXPECT_FALSE(player().Jumping()) << "cleared on landing";
}

TEST_F(ControllerStep, NoJumpWhileKinematicOrRising) {
    int jumps = 0;
    player().JumpEvent.Add([&](engine::Object*) { ++jumps; });
    record().jump = true;
    body().isKinematic(true);
    Frames(5);
    EXPECT_EQ(jumps, 0);
    record().jump = false;
    player().m_Jump = false;
    body().isKinematic(false);
    Settle();
    // Rising faster than 0.1 while running (without input the stop to zero comes first).
    record().fwd = true;
    player().m_Jump = true;
    body().velocity({0, 0.2f, 3});
    player().FixedUpdate();
    EXPECT_EQ(jumps, 0);
}

TEST_F(ControllerStep, JumpForceUsesTheAssistFactor) {
    GameState::JumpForceCarpan = 2.0f;
    record().jump = true;
    Frames(2);
    EXPECT_NEAR(body().velocity().y, 6.0f - 9.81f * 0.02f, 0.05f);
}

// --- airborne branch -------------------------------------------------------------------------------

TEST_F(ControllerStep, ThrottleCutWithoutForwardInput) {
    Airborne();
    player().BunnyArtisHizi = 80;
    record().look_x = 1.0f;  // turning gives nothing without forward input
    Vector3 v = StepFrom({3, 0, 10});
    // The cut scales x and z by 0.99; the fold then adds |x| to the forward speed.
    EXPECT_NEAR(v.z, 9.9f + 2.97f, 1e-3f);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(player().total_frame_carpan, 0.0f);
}

TEST_F(ControllerStep, BunnyPushOnlyBelowTheLimit) {
    Airborne();
    auto& c = player();
    c.BunnyArtisHizi = 80;
    record().fwd = true;
    record().look_x = 0.1f;  // B = 0.1 x 80 x 4 = 32 -> 32 / 10 kg x 0.02 s = 0.064 per step
    struct Case {
        float speed;
        bool tapMode;
        float gain;
    };
    const Case cases[] = {{10.0f, false, 0.064f}, {14.9f, false, 0.064f}, {15.0f, false, 0.0f},
                          {16.0f, false, 0.0f},   {16.0f, true, 0.064f},  {20.0f, true, 0.0f}};
    int frame = 100;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << k.speed << (k.tapMode ? " tap" : ""));
        GameState::TapMode = k.tapMode;
        record().inputLastFrame = ++frame;
        c.SurfMaxHiz = 30;
        GameState::OyunMode = zelto::OyunMode::Surf;  // no bunny-less braking in the way
        EXPECT_NEAR(StepFrom({0, 0, k.speed}).z, k.speed + k.gain, 1e-3f);
        EXPECT_FLOAT_EQ(c._bmax, k.tapMode ? 20.0f : 15.0f);
    }
}

TEST_F(ControllerStep, BunnyGainTermsAndSensitivity) {
    Airborne();
    auto& c = player();
    c.BunnyArtisHizi = 80;
    GameState::OyunMode = zelto::OyunMode::Surf;
    record().fwd = true;
    struct Case {
        float steer, look, sens;
        float carpan;
    };
    // A = |1.5 x steer| x 80, B = |look| x 320; both scaled by a sensitivity below 1 only.
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f, 60.0f}, {0.0f, 0.25f, 1.0f, 80.0f}, {0.5f, 0.25f, 1.0f, 80.0f},
        {0.5f, 0.0f, 0.5f, 30.0f}, {0.0f, 0.25f, 2.0f, 80.0f}, {-1.0f, 0.0f, 1.0f, 120.0f},
    };
    int frame = 500;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "steer " << k.steer << " look " << k.look << " sens " << k.sens);
        zelto::Prefs::Sensivity(k.sens);
        GameState::ControlTypeCache = zelto::ControlTypes::Analog;  // steering from the stick
        record().analog_x = k.steer;
        record().analog_y = 1.0f;
        record().look_x = k.look;
        record().inputLastFrame = ++frame;
        c.mag = 5;  // keep the standing quick turn out of the way
        const float z0 = 10.0f;
        body().velocity({0, 0, z0});
        c.FixedUpdate();
        EXPECT_NEAR(c.m_bunnyCarpan, k.carpan, 1e-3f);
    }
}

TEST_F(ControllerStep, OneBunnyPushPerInputFrame) {
    Airborne();
    auto& c = player();
    c.BunnyArtisHizi = 80;
    GameState::OyunMode = zelto::OyunMode::Surf;
    record().fwd = true;
    record().look_x = 0.1f;
    record().inputLastFrame = 7;
    body().velocity({0, 0, 10});
    engine::Engine::Tick(0.04f);  // two fixed steps in one rendered frame
    EXPECT_NEAR(body().velocity().z, 10.064f, 1e-3f);
    EXPECT_EQ(c.lastBunnyFrame, 7);
    EXPECT_FLOAT_EQ(c.total_frame_carpan, 2.0f) << "both steps count the gain";
    record().inputLastFrame = 8;
    engine::Engine::Tick(0.02f);
    EXPECT_NEAR(body().velocity().z, 10.128f, 1e-3f);
}

TEST_F(ControllerStep, HoppingWithoutTurningBleedsSpeedOutsideSurf) {
    Airborne();
    auto& c = player();
    c.BunnysizYavaslamaHizi = 55;  // 55 / 10 kg x 0.02 s = 0.11 per step
    record().fwd = true;
    EXPECT_NEAR(StepFrom({0, 0, 12}).z, 11.89f, 1e-3f);
    EXPECT_NEAR(StepFrom({0, 0, 7}).z, 7.1f, 1e-3f) << "below the ground limit it accelerates instead";
    // Surf physics on a level of another mode is not Surf mode: the brake stays.
    GameState::b_SurfModeFizik = true;
    EXPECT_NEAR(StepFrom({0, 0, 12}).z, 11.89f, 1e-3f);
    GameState::OyunMode = zelto::OyunMode::Surf;
    EXPECT_NEAR(StepFrom({0, 0, 12}).z, 12.0f, 1e-3f);
}

TEST_F(ControllerStep, ATapValueSwitchesTapModeForTheStepThatReadsIt) {
    // The step's own input mapping turns tap mode on, and the bunny limit of that very step is
    // the tap limit (no frame step in between).
    Airborne();
    ASSERT_TRUE(zelto::ButonManager::i);
    GameState::TapMode = false;
    zelto::ButonManager::i->OnTabControllerRight(true);
    record().fwd = true;
    body().velocity({0, 0, 10});
    player().FixedUpdate();
    EXPECT_TRUE(GameState::TapMode);
    EXPECT_FLOAT_EQ(player()._bmax, 20.0f);
}

TEST_F(ControllerStep, ForwardFoldGainTable) {
    Airborne();
    GameState::OyunMode = zelto::OyunMode::Surf;  // nothing but the fold acts on the speed
    record().fwd = true;
    const float u = 10.0f;
    for (float theta : {0.0f, 5.0f, 30.0f, 45.0f, 60.0f, 90.0f, -30.0f}) {
        SCOPED_TRACE(testing::Message() << "theta " << theta);
        player().transform().rotation(engine::Quaternion::identity());
        body().velocity({0, 0, u});
        player().transform().rotation(engine::Quaternion::AngleAxis(theta, Vector3::up()));
        engine::Engine::Tick(0.02f);
        const float r = theta * engine::Mathf::Deg2Rad;
        const float want = u * (std::fabs(std::sin(r)) + std::cos(r));
        const Vector3 l = LocalVelocity();
        EXPECT_NEAR(l.z, want, 1e-3f);
        EXPECT_NEAR(l.x, 0.0f, 1e-4f);
    }
}

// --- caps -----------------------------------------------------------------------------------------

TEST_F(ControllerStep, VerticalCapAndItsSwitches) {
    Airborne();
    auto& c = player();
    const float g = 9.81f * 0.02f;
    EXPECT_NEAR(StepFrom({0, 20, 0}).y, 15.0f - g, 1e-3f);
    c.MaxHizY = 0;  // off
    EXPECT_NEAR(StepFrom({0, 20, 0}).y, 20.0f - g, 1e-3f);
    c.MaxHizY = 15;
    zelto::LevelFizik::MaxHizYDisabled = true;
    EXPECT_NEAR(StepFrom({0, 20, 0}).y, 20.0f - g, 1e-3f);
}

TEST_F(ControllerStep, SurfVerticalClampAndItsSwitches) {
    Airborne(200);
    auto& c = player();
    c.MaxHizY = 50;
    const float g = 9.81f * 0.02f;
    EXPECT_NEAR(StepFrom({0, -12, 0}).y, -12.0f - g, 1e-3f) << "no clamp without surf physics";
    GameState::b_SurfModeFizik = true;
    EXPECT_NEAR(StepFrom({0, -12, 0}).y, -5.0f - g, 1e-3f);
    EXPECT_NEAR(StepFrom({0, 12, 0}).y, 5.0f - g, 1e-3f);
    GameState::b_SurfModeFizik = false;
    GameState::OyunMode = zelto::OyunMode::Surf;  // Surf mode turns surf physics on too
    EXPECT_NEAR(StepFrom({0, -12, 0}).y, -5.0f - g, 1e-3f);
    zelto::LevelFizik::MaxHizYDisabled = true;
    EXPECT_NEAR(StepFrom({0, -12, 0}).y, -12.0f - g, 1e-3f);
}

TEST_F(ControllerStep, ForwardCaps) {
    Airborne();
    auto& c = player();
    GameState::OyunMode = zelto::OyunMode::Surf;
    record().fwd = true;
    struct Case {
        const char* name;
        bool active180, sliding;
        float want;
    };
    c.SurfMaxHiz = 25;
    c.Don180MaxHiz = 10;
    c.SurfSlideMaxSpeed = 14;
    const Case cases[] = {{"surf cap", false, false, 25}, {"180 cap", true, false, 10}, {"slide cap", false, true, 14},
                          {"both: the lower", true, true, 10}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.active180 = k.active180;
        GameState::SurfSliding = k.sliding;
        EXPECT_NEAR(StepFrom({0, 0, 40}).z, k.want, 1e-3f);
    }
    // The caps bound the velocity before the fold: sideways speed joins after them.
    c.active180 = false;
    GameState::SurfSliding = false;
    EXPECT_NEAR(StepFrom({5, 0, 40}).z, 30.0f, 1e-3f);
}

TEST_F(ControllerStep, SidewaysNudgeMovesWithoutTouchingVelocity) {
    const Vector3 p0 = player().transform().position();
    record().left = true;
    Frames(10);
    const Vector3 p1 = player().transform().position();
    EXPECT_LT(p1.x, p0.x - 0.3f) << "left is -x for a player facing +z";
    EXPECT_NEAR(player().mag2, 0.1f, 1e-4f) << "at most 0.1 per step";
    EXPECT_NEAR(body().velocity().x, 0.0f, 1e-3f);
    record().left = false;
    Frames(1);
    EXPECT_FLOAT_EQ(player().xvel, 0.0f) << "released: the nudge stops at once";
    record().right = true;
    Frames(1);
    EXPECT_NEAR(player().xvel, -0.1f, 1e-5f);
    record().left = true;
    Frames(1);
    EXPECT_LT(player().xvel, 0.0f) << "right wins when both are held";
    record().left = record().right = false;
    Frames(1);
    EXPECT_FLOAT_EQ(player().mag2, 0.0f);
}

TEST_F(ControllerStep, StatisticsAccumulate) {
    auto& c = player();
    record().fwd = true;
    const float frames0 = c.total_frame;
    Frames(50);
    EXPECT_FLOAT_EQ(c.total_frame, frames0 + 50.0f);
    EXPECT_NEAR(c.max_speed, 5.0f * 51.0f, 6.0f);
    EXPECT_GT(c.total_speed, 0.0f);
    c.ResetStatistics();
    EXPECT_FLOAT_EQ(c.total_frame, 0.0f);
    EXPECT_FLOAT_EQ(c.max_speed, 0.0f);
}

// --- the numbers of the rules -----------------------------------------------------------------

TEST_F(ControllerStep, EachForwardCapActsJustAboveItsValue) {
    // Starts just above each cap: a cap that moved up by a little would let these through.
    Airborne();
    auto& c = player();
    GameState::OyunMode = zelto::OyunMode::Surf;
    record().fwd = true;
    c.SurfMaxHiz = 25;
    c.Don180MaxHiz = 10;
    c.SurfSlideMaxSpeed = 14;
    struct Case {
        const char* name;
        bool active180, sliding;
        float from, want;
    };
    const Case cases[] = {
        {"surf cap, just above", false, false, 25.5f, 25.0f}, {"surf cap, below: untouched", false, false, 24.0f, 24.0f},
        {"180 cap, just above", true, false, 11.0f, 10.0f},   {"180 flag off: no 180 cap", false, false, 11.0f, 11.0f},
        {"slide cap, just above", false, true, 15.0f, 14.0f}, {"not sliding: no slide cap", false, false, 15.0f, 15.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.active180 = k.active180;
        GameState::SurfSliding = k.sliding;
        EXPECT_NEAR(StepFrom({0, 0, k.from}).z, k.want, 1e-3f);
    }
}

TEST_F(ControllerStep, StandingStillZeroesBeforeTheJumpGate) {
    // No forward input on the ground at up to 2 m/s: the velocity is zeroed before the jump is
    // looked at, so a slow drift that still rises a little (0.5 m/s up) can jump; above 2 m/s the
    // same rise keeps the jump back.
    int jumps = 0;
    player().JumpEvent.Add([&](engine::Object*) { ++jumps; });
    struct Case {
        const char* name;
        Vector3 from;
        int jumps;
    };
    const Case cases[] = {{"1.5 m/s drift, rising: zeroed, jumps", {1.2f, 0.5f, 0.9f}, 1},
                          {"2.5 m/s drift, rising: no jump", {1.5f, 0.5f, 2.0f}, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        body().position({0, 1, 0});
        Settle();
        player().m_Jumping = false;
        player().m_Jump = true;
        jumps = 0;
        StepFrom(k.from);
        EXPECT_EQ(jumps, k.jumps);
    }
}

TEST_F(ControllerStep, AJumpTakenWhileStillFallingClimbsAsFromRest) {
    // The vertical velocity is zeroed before the impulse: a landing step at -1 m/s climbs the same.
    record().fwd = true;
    player().m_Jump = true;  // as the frame step leaves it while jump is held
    const Vector3 v = StepFrom({0, -1.0f, 3.0f});
    ASSERT_TRUE(player().Jumping());
    EXPECT_NEAR(v.y, 3.0f - 9.81f * 0.02f, 0.05f);
}

TEST_F(ControllerStep, SleepNeedsAStandstillNotJustASlowSlide) {
    // Without input a slide above 2 m/s is braked, not put to rest; at or below 2 it stops and
    // sleeps. The sleep threshold (1.5) itself cannot be seen: below 2 m/s the velocity is already 0.
    struct Case {
        const char* name;
        Vector3 from;
        bool sleeps;
    };
    const Case cases[] = {{"2.2 m/s: braked, awake", {0, 0, 2.2f}, false}, {"1.9 m/s: stopped, asleep", {0, 0, 1.9f}, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        body().position({0, 1, 0});
        Settle();
        StepFrom(k.from);
        EXPECT_EQ(body().IsSleeping(), k.sleeps);
    }
}
