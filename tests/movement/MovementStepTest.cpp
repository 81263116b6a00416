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
