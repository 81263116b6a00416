#include "movement/StrafeAnalysis.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Rigidbody.h"

namespace zelto {
using engine::ForceMode;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Open air: the probe never finds ground, and the step's calls out go nowhere.
class OpenAir : public IMoveWorld {
public:
    bool SphereCastDown(const Vector3&, float, float, GroundHit&) override { return false; }
    void Landed() override {}
    void Airborne() override {}
    void Jumped() override {}
    void MoveSound(bool) override {}
};

float Horizontal(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z) * 51.0f; }

float WrapDeg(float d) {
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

// The body's side of one step, as the engine applies it in the air: the written velocity, the
// pushes, then gravity. A put-to-sleep body never happens in the air.
Vector3 Integrate(const StepOutput& out, float mass, const Vector3& gravity, float dt) {
    Vector3 v = out.velocity;
    for (const auto& p : out.pushes) {
        switch (p.mode) {
            case ForceMode::Force: v = v + p.force * (dt / mass); break;
            case ForceMode::Acceleration: v = v + p.force * dt; break;
            case ForceMode::Impulse: v = v + p.force * (1.0f / mass); break;
            case ForceMode::VelocityChange: v = v + p.force; break;
        }
    }
    return v + gravity * dt;
}

struct Body {
    MoveState s;
    Vector3 velocity;
    Quaternion rotation;
};

Body StepOnce(const Body& b, const StepInput& base, const StrafeAirStep& st, float turnDeg, const JumpRecord& j,
              float dt) {
    Body n = b;
    if (turnDeg != 0.0f) n.rotation = (n.rotation * Quaternion::AngleAxis(turnDeg, Vector3::up())).normalized();
    StepInput in = base;
    in.velocity = n.velocity;
    in.rotation = n.rotation;
    in.x = st.x;
    in.y = st.y;
    in.left = st.left;
    in.right = st.right;
    in.lookX = st.lookX;
    in.inputLastFrame = st.inputLastFrame;
    in.jump = false;
    OpenAir air;
    const StepOutput out = RunFixedStep(n.s, in, air);
    n.velocity = Integrate(out, j.mass, j.gravity, dt);
    return n;
}

}  // namespace

float RunAirSteps(const JumpRecord& j, bool choose, float dt) {
    if (j.steps.empty()) return Horizontal(j.first.velocity);
    Body b{j.state, j.first.velocity, j.first.rotation};

    float widest = 0.0f, lookMax = 0.0f;
    for (size_t k = 1; k < j.steps.size(); ++k) widest = std::max(widest, std::fabs(j.steps[k].turnDeg));
    for (const auto& st : j.steps) lookMax = std::max(lookMax, std::fabs(st.lookX));
    const float T = std::max(widest, StrafeAnalysis::kReferenceTurnDeg);
    const float L = std::max(lookMax, StrafeAnalysis::kReferenceLookX);

    for (size_t k = 0; k < j.steps.size(); ++k) {
        const StrafeAirStep& rec = j.steps[k];
        // The first air step's turn happened while the body was still grounded (the view carried
        // the velocity with it), so it is taken as it was.
        if (!choose || k == 0) {
            b = StepOnce(b, j.first, rec, k == 0 ? 0.0f : rec.turnDeg, j, dt);
            continue;
        }
        Body best{};
        float bestSpeed = -1.0f;
        for (int turn = -1; turn <= 1; ++turn) {
            for (int key = 0; key < 3; ++key) {
                StrafeAirStep st = rec;
                st.lookX = static_cast<float>(turn) * L;
                st.left = key == 1;
                st.right = key == 2;
                const Body n = StepOnce(b, j.first, st, static_cast<float>(turn) * T, j, dt);
                const float sp = Horizontal(n.velocity);
                if (sp > bestSpeed) {
                    bestSpeed = sp;
                    best = n;
                }
            }
        }
        b = best;
    }
    return Horizontal(b.velocity);
}

bool StrafeAnalysis::InSync(const StrafeAirStep& st) {
    if (st.left == st.right) return false;  // no key, or both
    if (st.turnDeg > 0.0f) return st.right;
    if (st.turnDeg < 0.0f) return st.left;
    return false;
}

void StrafeAnalysis::Reset() { *this = StrafeAnalysis(dt_); }

void StrafeAnalysis::Feed(const StrafeSample& s) {
    StrafeAirStep st = s.step;
    st.turnDeg = havePrev_ ? WrapDeg(s.yawDeg - prevYaw_) : 0.0f;
    speed_ = s.speed;
    if (steps_ % kHistoryEvery == 0) history_.push_back(s.speed);
    ++steps_;

    if (!s.grounded) {
        // A take-off is an airborne step after a grounded one with the jump flag up; walking
        // off an edge is not a jump.
        if (!inJump_ && havePrev_ && prevGrounded_ && s.jumping) {
            inJump_ = true;
            takeoff_ = s.speed;
            current_ = JumpRecord{};
            current_.state = prevState_;  // only the step writes it: as the first air step found it
            current_.first = s.input;
            current_.mass = s.mass;
            current_.gravity = s.gravity;
        }
        if (inJump_) current_.steps.push_back(st);
    } else if (inJump_) {
        Land(s);
    }
    havePrev_ = true;
    prevGrounded_ = s.grounded;
    prevYaw_ = s.yawDeg;
    prevState_ = s.state;
}

void StrafeAnalysis::Land(const StrafeSample& s) {
    inJump_ = false;
    JumpStats j;
    j.index = static_cast<int>(jumps_.size()) + 1;
    j.airSteps = static_cast<int>(current_.steps.size());
    j.airTime = static_cast<float>(j.airSteps) * dt_;
    j.takeoffSpeed = takeoff_;
    j.landingSpeed = s.speed;
    j.gain = s.speed - takeoff_;
    for (const auto& st : current_.steps)
        if (InSync(st)) ++j.syncSteps;
    j.sync = j.airSteps > 0 ? static_cast<float>(j.syncSteps) / static_cast<float>(j.airSteps) : 0.0f;
    j.bestGain = RunAirSteps(current_, true, dt_) - takeoff_;
    j.replayedLanding = RunAirSteps(current_, false, dt_);
    if (j.bestGain > kNeutralBand) j.efficiency = std::clamp(j.gain / j.bestGain, 0.0f, 1.0f);
    else j.efficiency = j.gain >= j.bestGain - kNeutralBand ? 1.0f : 0.0f;  // nothing to gain: held is best
    jumps_.push_back(j);
}

int StrafeAnalysis::tone() const {
    if (!inJump_) return 0;
    const float d = speed_ - takeoff_;
    if (d > kNeutralBand) return 1;
    if (d < -kNeutralBand) return -1;
    return 0;
}

}  // namespace zelto
