// The fixed step alone, against a fake world: rules that the real physics hides (the step's
// requests that a resting body or the solver makes invisible, probe sizes, thresholds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movement/MovementStep.h"
#include "platform/physics/Rigidbody.h"

using engine::ForceMode;
using engine::Vector3;
using zelto::GroundHit;
using zelto::MoveState;
using zelto::StepInput;
using zelto::StepOutput;

namespace {

// Flat ground `gap` below the probe's start (no ground when gap < 0); records what was asked.
class FakeWorld : public zelto::IMoveWorld {
public:
    float gap = 0.0f;
    Vector3 normal = Vector3::up();
    std::string name = "ground";
    struct Cast {
        Vector3 origin;
        float radius, length;
    };
    std::vector<Cast> casts;
    std::vector<std::string> calls;

    bool SphereCastDown(const Vector3& origin, float radius, float length, GroundHit& hit) override {
        casts.push_back({origin, radius, length});
        if (gap < 0.0f || length < gap) return false;
        hit.normal = normal;
        hit.name = name;
        return true;
    }
    void Landed() override { calls.push_back("landed"); }
    void Airborne() override { calls.push_back("air"); }
    void Jumped() override { calls.push_back("jump"); }
    void MoveSound(bool up) override { calls.push_back(up ? "sound up" : "sound down"); }
};

class MovementStep : public testing::Test {
protected:
    // Standing on the ground (the probe of a 2 m capsule reaches 0.51 below its start).
    MovementStep() {
        world.gap = 0.5f;
        state.m_IsGrounded = true;
    }
    StepOutput Run() { return zelto::RunFixedStep(state, in, world); }
    void InTheAir() {
        world.gap = -1.0f;
        state.m_IsGrounded = false;
    }

    FakeWorld world;
    MoveState state;
    StepInput in;
};

}  // namespace

TEST_F(MovementStep, SleepOnlyAtAStandstillWithoutInputOrJump) {
    // Without input at most 2 m/s is zeroed; above it the body slides on and stays awake, however
    // little above 2 (a sleep threshold raised past 2 would stop a braked slide and drop its brake).
    struct Case {
        const char* name;
        Vector3 v;
        float x, y;
        bool jumping;
        bool sleeps;
    };
    const Case cases[] = {
        {"resting", {0, 0, 0}, 0, 0, false, true},
        {"1.9 m/s: zeroed, asleep", {0, 0, 1.9f}, 0, 0, false, true},
        {"2.1 m/s: braked, awake", {0, 0, 2.1f}, 0, 0, false, false},
        {"2.4 m/s sideways: awake", {2.4f, 0, 0}, 0, 0, false, false},
        {"steering held", {0, 0, 0}, 0.5f, 0, false, false},
        {"a jump under way", {0, 0, 0}, 0, 0, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        state = MoveState{};
        state.m_IsGrounded = state.m_PreviouslyGrounded = true;
        state.m_Jumping = k.jumping;
        in.velocity = k.v;
        in.x = k.x;
        in.y = k.y;
        const StepOutput out = Run();
        EXPECT_EQ(out.sleep, k.sleeps);
        if (k.sleeps) EXPECT_EQ(out.sleepVelocity, Vector3::zero());
    }
}

TEST_F(MovementStep, TheProbesAreThinnedByTheShellAndReachTheirDistancesBelowTheLowerSphere) {
    // A 2 m capsule of radius 0.5: the sweep starts at the body's centre and runs 0.5 to the
    // lower sphere's centre, plus the ground check's 0.01 or the stick helper's 0.5.
    in.tuning.shellOffset = 0.2f;
    in.position = {3, 4, 5};
    in.y = 1.0f;  // leaving the ground without a jump, forward held: the stick helper looks too
    state.m_IsGrounded = true;
    world.gap = 0.8f;  // beyond the ground check, within the stick helper's reach
    Run();
    ASSERT_EQ(world.casts.size(), 2u);
    EXPECT_EQ(world.casts[0].origin, Vector3(3, 4, 5));
    EXPECT_FLOAT_EQ(world.casts[0].radius, 0.4f);
    EXPECT_FLOAT_EQ(world.casts[0].length, 0.51f);
    EXPECT_FLOAT_EQ(world.casts[1].radius, 0.4f);
    EXPECT_FLOAT_EQ(world.casts[1].length, 1.0f);
    EXPECT_FALSE(state.m_IsGrounded);
}

TEST_F(MovementStep, StickingToTheGroundFollowsSurfacesUpTo85Degrees) {
    struct Case {
        float tilt;
        bool projected;
    };
    const Case cases[] = {{30.0f, true}, {84.0f, true}, {86.0f, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "tilt " << k.tilt);
        state = MoveState{};
        state.m_IsGrounded = true;
        world.gap = 0.8f;
        const float a = k.tilt * engine::Mathf::Deg2Rad;
        world.normal = {0, std::cos(a), -std::sin(a)};
        in.y = 1.0f;
        in.velocity = {0, -1, 5};
        const StepOutput out = Run();
        const Vector3 want = k.projected ? Vector3::ProjectOnPlane(in.velocity, world.normal) : in.velocity;
        EXPECT_NEAR(out.velocity.y, want.y, 1e-4f);
        EXPECT_NEAR(out.velocity.z, want.z, 1e-4f);
    }
}

TEST_F(MovementStep, OnlyTheLandingEndsAJump) {
    // Just after the impulse the probe still reaches the ground: the jump goes on.
    struct Case {
        const char* name;
        bool before, now;
        bool jumping;
    };
    const Case cases[] = {{"still on the ground after the impulse", true, true, true},
                          {"in the air", false, false, true},
                          {"landing", false, true, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        state = MoveState{};
        state.m_IsGrounded = k.before;
        state.m_Jumping = true;
        world.gap = k.now ? 0.5f : -1.0f;
        in.y = 1.0f;
        Run();
        EXPECT_EQ(state.m_Jumping, k.jumping);
    }
}

TEST_F(MovementStep, GroundedStepsRecordTheSpeedTheBrakeAndTheJump) {
    // Steering held keeps the body awake, so the brake request stays in the output.
    in.x = 1.0f;
    struct Case {
        float speed;
        bool brake;
    };
    for (const Case k : {Case{0.05f, false}, Case{0.5f, true}, Case{3.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "speed " << k.speed);
        state.mag = 99;
        in.velocity = {0, 0, k.speed};
        const StepOutput out = Run();
        EXPECT_FLOAT_EQ(state.mag, k.speed);
        bool braked = false;
        for (const auto& p : out.pushes)
            if (p.mode == ForceMode::VelocityChange && p.force.z < 0.0f) {
                braked = true;
                EXPECT_NEAR(p.force.z, -0.8f, 1e-5f);
            }
        EXPECT_EQ(braked, k.brake);
    }
    // Airborne steps leave mag alone.
    InTheAir();
    state.mag = 7;
    Run();
    EXPECT_FLOAT_EQ(state.mag, 7.0f);

    // A jump: the game time is kept, the impulse is JumpForce x the assist factor.
    state = MoveState{};
    state.m_IsGrounded = true;
    world.gap = 0.5f;
    world.calls.clear();
    in = StepInput{};
    in.jump = true;
    in.time = 12.5f;
    in.tuning.JumpForce = 45;
    in.jumpForceCarpan = 2;
    const StepOutput out = Run();
    EXPECT_FLOAT_EQ(state._lastjump, 12.5f);
    ASSERT_EQ(out.pushes.size(), 1u);
    EXPECT_EQ(out.pushes[0].mode, ForceMode::Impulse);
    EXPECT_EQ(out.pushes[0].force, Vector3(0, 90, 0));
    EXPECT_EQ(world.calls, (std::vector<std::string>{"sound down", "jump"}));
}

TEST_F(MovementStep, AirborneForwardInputThresholds) {
    // Moving at 5 m/s forward, the view turning (look 0.1: gain 0.1 x 80 x 4 = 32). What counts as
    // no forward input, what counts as full forward, and when the air acceleration helps.
    InTheAir();
    in.tuning.BunnyArtisHizi = 80;
    in.lookX = 0.1f;
    struct Case {
        float y;
        bool cut;     // the throttle cut (and nothing else)
        float bunny;  // forward size of the bunny push (0: none)
        float accel;  // forward size of the air acceleration (0: none)
    };
    const Case cases[] = {
        {0.0f, true, 0, 0},     {0.0005f, false, 0, 0},   {-0.0005f, true, 0, 0},      {0.005f, false, 32, 0},
        {-0.05f, false, 32, 0}, {0.5f, false, 16, 0.05f}, {-0.5f, false, -16, -0.05f},
    };
    int frame = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "y " << k.y);
        in.y = k.y;
        in.inputLastFrame = ++frame;
        in.velocity = {0, 0, 5};
        const StepOutput out = Run();
        EXPECT_NEAR(out.velocity.z, k.cut ? 4.95f : 5.0f, 1e-5f);
        float bunny = 0, accel = 0;
        for (const auto& p : out.pushes) {
            if (p.mode == ForceMode::Force) bunny += p.force.z;
            if (p.mode == ForceMode::VelocityChange) accel += p.force.z;
        }
        EXPECT_NEAR(bunny, k.bunny, 1e-4f);
        EXPECT_NEAR(accel, k.accel, 1e-5f);
    }
}

TEST_F(MovementStep, SteeringAbove001EarnsTheBunnyPushAndTheStatisticsAddUp) {
    InTheAir();
    in.tuning.BunnyArtisHizi = 80;
    in.tuning.YerdeMaxHiz = 4;  // the bunny-less brake shows where steering does not count
    in.tuning.BunnysizYavaslamaHizi = 55;
    in.y = 1.0f;
    struct Case {
        float x, look;
        float gain;  // 0: no steering, the brake instead
    };
    // A = |1.5 x x| x 80, B = |look| x 320.
    const Case cases[] = {{0.005f, 0, 0}, {0.05f, 0, 6}, {0, 0.05f, 16}, {0.5f, 0, 60}};
    int frame = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "x " << k.x << " look " << k.look);
        in.x = k.x;
        in.lookX = k.look;
        in.inputLastFrame = ++frame;
        in.velocity = {0, 0, 5};
        const StepOutput out = Run();
        ASSERT_EQ(out.pushes.size(), 1u);
        EXPECT_EQ(out.pushes[0].mode, ForceMode::Force);
        EXPECT_NEAR(out.pushes[0].force.z, k.gain > 0 ? k.gain : -55.0f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(state.max_carpan, 60.0f);
    EXPECT_FLOAT_EQ(state.max_carpan1, 60.0f);
    EXPECT_FLOAT_EQ(state.max_carpan2, 16.0f);
    EXPECT_FLOAT_EQ(state.max_yfactor, 1.0f);
    EXPECT_FLOAT_EQ(state.total_carpan, 82.0f);
    EXPECT_FLOAT_EQ(state.total_force, 82.0f);
    EXPECT_FLOAT_EQ(state.total_frame_carpan, 3.0f);
    EXPECT_FLOAT_EQ(state.total_frame, 4.0f);
}

TEST_F(MovementStep, HeldNudgeRampsToATenthPerStepAndNoFurther) {
    in.left = true;
    std::vector<float> sizes;
    StepOutput out;
    for (int k = 0; k < 15; ++k) {
        out = Run();
        sizes.push_back(out.nudge.magnitude());
    }
    EXPECT_NEAR(sizes[0], 0.01f, 1e-6f);
    EXPECT_NEAR(sizes[4], 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(state.xvel, 1.0f);
    EXPECT_NEAR(sizes[14], 0.1f, 1e-6f);
    EXPECT_LT(out.nudge.x, 0.0f) << "left is -x for a player facing +z";
}
