#pragma once
// Per-jump strafe analysis: fed one sample per fixed step (after the controller's step), it cuts
// the run into jumps (take-off to landing) and measures each one: air time, horizontal speed
// gained, strafe synchronisation and gain efficiency against the best gain the movement's own step
// allows at that speed over the same air steps (docs/strafe.md). It only reads: nothing here feeds
// back into the simulation.
#include <vector>

#include "movement/MovementStep.h"

namespace zelto {

// What one air step of the real run used, enough to run it again against a flat fake world.
struct StrafeAirStep {
    float turnDeg = 0.0f;  // yaw change since the previous sample, positive turning right
    float lookX = 0.0f;
    float x = 0.0f, y = 0.0f;  // the input mapping's (x, y) as the step read them
    bool left = false, right = false;
    int inputLastFrame = 0;
};

struct StrafeSample {
    bool grounded = false;
    bool jumping = false;  // the controller's m_Jumping after the step
    float speed = 0.0f;    // the controller's speed (the displayed units)
    float yawDeg = 0.0f;
    StrafeAirStep step;  // turnDeg is filled by the analysis
    MoveState state;     // the controller's state after the step
    StepInput input;     // velocity, position and rotation as the step started; tuning, flags
    float mass = 10.0f;
    engine::Vector3 gravity{0.0f, -9.8f, 0.0f};
};

struct JumpStats {
    int index = 0;  // 1-based
    int airSteps = 0;
    float airTime = 0.0f;  // seconds
    float takeoffSpeed = 0.0f, landingSpeed = 0.0f;
    float gain = 0.0f;  // landingSpeed - takeoffSpeed
    int syncSteps = 0;
    float sync = 0.0f;             // share of air steps in sync, 0..1
    float bestGain = 0.0f;         // the search's best over the same air steps
    float efficiency = 0.0f;       // gain against bestGain, 0..1
    float replayedLanding = 0.0f;  // the recorded steps run again in the fake world (a self-check)
};

// The start of a jump as the search needs it and the steps the player took.
struct JumpRecord {
    MoveState state;  // before the first air step
    StepInput first;  // the first air step's input (body, tuning, flags)
    float mass = 10.0f;
    engine::Vector3 gravity;
    std::vector<StrafeAirStep> steps;
};

// Runs the jump's air steps again with the movement's step against a flat world that never
// reports ground: with `choose` false it replays the recorded steps (a check of the fake world),
// with it true each step after the first tries the turn {-T, 0, +T} (T the jump's own widest turn
// per step, at least kReferenceTurnDeg; the look input follows the turn's sign) and the strafe keys
// {none, left, right}, and keeps the choice with the highest horizontal speed. Returns the final
// horizontal speed in displayed units.
float RunAirSteps(const JumpRecord& jump, bool choose, float fixedStep);

class StrafeAnalysis {
public:
    static constexpr float kReferenceTurnDeg = 1.0f;  // the search's smallest turn per step
    static constexpr float kReferenceLookX = 0.15f;   // the search's smallest look input
    static constexpr float kNeutralBand = 1.0f;       // speedometer: a change within it is neutral
    static constexpr int kHistoryEvery = 5;           // speed history: one sample per 5 steps

    explicit StrafeAnalysis(float fixedStep = 0.02f) : dt_(fixedStep) {}

    void Feed(const StrafeSample& s);
    void Reset();

    const std::vector<JumpStats>& jumps() const { return jumps_; }
    const std::vector<float>& speedHistory() const { return history_; }
    float historyInterval() const { return dt_ * kHistoryEvery; }
    bool airborne() const { return inJump_; }
    float speed() const { return speed_; }
    // The speedometer's tone: +1 gaining, -1 losing since the last take-off, 0 neutral (ground).
    int tone() const;
    float takeoffSpeed() const { return takeoff_; }  // of the jump in progress or the last one

private:
    void Land(const StrafeSample& s);
    static bool InSync(const StrafeAirStep& st);

    float dt_;
    bool havePrev_ = false;
    bool prevGrounded_ = true;
    float prevYaw_ = 0.0f;
    MoveState prevState_;
    bool inJump_ = false;
    float takeoff_ = 0.0f;
    float speed_ = 0.0f;
    long steps_ = 0;
    JumpRecord current_;
    std::vector<JumpStats> jumps_;
    std::vector<float> history_;
};

}  // namespace zelto
