// The controller's fixed step: ground check, grounded and airborne branches, caps, forward fold and
// sideways nudge. It reads nothing but its arguments.
#include "movement/MovementStep.h"

#include <cmath>

#include "platform/physics/Rigidbody.h"

namespace zelto {
using engine::ForceMode;
using engine::Vector3;

namespace {

// Holds references to the caller's state, input and world for the length of one Run. Used once, as
// out is moved away at the end.
class Step {
public:
    Step(MoveState& s, const StepInput& in, IMoveWorld& w) : s(s), in(in), t(in.tuning), w(w) {}

    StepOutput Run() {
        Vector3 v = in.velocity;

        s.total_frame += 1.0f;
        s.velLocal = ToLocal(v);
        s.vel = v;

        GroundCheck();

        const float x = in.x, y = in.y;

        // Positive means left, as Tail multiplies it by Vector3::left(). With both buttons held,
        // right wins because it is tested last.
        s.inputDataX = 0.0f;
        if (in.left) s.inputDataX = 1.0f;
        if (in.right) s.inputDataX = -1.0f;

        s.velXZ = Vector3{s.velLocal.x, 0.0f, s.velLocal.z};
        const float h = s.velXZ.magnitude();
        s.speed = h * 51.0f;
        if (s.speed > s.max_speed) s.max_speed = s.speed;
        s.total_speed += s.speed;

        // In single precision, as every angle check: a tiny sideways drift of a body running
        // straight still reads as exactly opposite to a held back key.
        s.ag = Vector3::Angle(Vector3::forward() * y, s.velXZ);

        const Vector3 fwd = in.rotation * Vector3::forward();
        if (s.m_IsGrounded) GroundStep(x, y, h, fwd, v);
        else AirStep(x, y, h, fwd, v);
        Tail(v);

        out.velocity = v;
        return std::move(out);
    }

private:
    Vector3 ToLocal(const Vector3& v) const { return in.rotation.inverse() * v; }
    Vector3 ToWorld(const Vector3& v) const { return in.rotation * v; }

    void Push(const Vector3& f, ForceMode mode) {
        // A zero push changes nothing; skipping it keeps a resting body asleep.
        if (f.x != 0.0f || f.y != 0.0f || f.z != 0.0f) out.pushes.push_back({f, mode});
    }

    bool ProbeGround(float extra, GroundHit& hit) {
        // The probe starts inside the player's own capsule; a sweep never reports what it overlaps
        // at its start, so the capsule itself is not ground.
        const float radius = in.capsuleRadius * (1.0f - t.shellOffset);
        // A capsule of height 2 and radius 0.5 with extra 0.01 gives a sweep of 0.51, ending 0.01
        // below the capsule's foot when shellOffset is 0.
        const float length = (in.capsuleHeight / 2.0f - in.capsuleRadius) + extra;
        return w.SphereCastDown(in.position, radius, length, hit);
    }

    void GroundCheck() {
        s.m_PreviouslyGrounded = s.m_IsGrounded;
        GroundHit hit;
        if (ProbeGround(t.groundCheckDistance, hit)) {
            s.m_IsGrounded = true;
            s.m_GroundContactNormal = hit.normal;
            if (hit.name.find("slide") == std::string::npos && !s.m_PreviouslyGrounded) w.Landed();
        } else {
            s.m_IsGrounded = false;
            s.m_GroundContactNormal = Vector3::up();
            w.Airborne();
        }
        // Clears on the step that lands, not on a grounded step just after take-off, where the
        // probe may still touch the ground.
        if (!s.m_PreviouslyGrounded && s.m_IsGrounded && s.m_Jumping) s.m_Jumping = false;
    }

    void StickToGroundHelper(Vector3& v) {
        GroundHit hit;
        if (!ProbeGround(t.stickToGroundHelperDistance, hit)) return;
        if (std::fabs(Vector3::Angle(hit.normal, Vector3::up())) < 85.0f) v = Vector3::ProjectOnPlane(v, hit.normal);
    }

    void GroundStep(float x, float y, float h, const Vector3& fwd, Vector3& v) {
        // Exactly 180 means the held key points against the motion, for example y = -1 while
        // running forward: the velocity is zeroed before the push below is added.
        if (s.ag == 180.0f) v = Vector3::zero();

        // With YerdeMaxHiz 8 the limit is 7.92. At the default rates a full forward key adds 0.1
        // per step below it and takes 0.1 off above it, so the speed hovers around the limit.
        if (static_cast<double>(t.YerdeMaxHiz) * 0.99 > static_cast<double>(h))
            Push(fwd * t.YerdeHizlanma * y, ForceMode::VelocityChange);
        else Push(-fwd * t.YerdeYavaslama * y, ForceMode::VelocityChange);

        s.mag = h;
        w.MoveSound(h > 0.1f);

        if (std::fabs(y) < 0.1f && h > 0.1f) {
            const float d = s.velLocal.z < 0.0f ? 1.0f : -1.0f;
            Push(fwd * d * std::fmax(t.YerdeYavaslama, 0.1f) * 8.0f, ForceMode::VelocityChange);
        }
        if (std::fabs(y) < 0.1f && h <= 2.0f) v = Vector3::zero();

        if (in.jump && v.y <= 0.1f && !in.kinematic) {
            v = Vector3{v.x, 0.0f, v.z};
            Push(Vector3::up() * (t.JumpForce * in.jumpForceCarpan), ForceMode::Impulse);
            s._lastjump = in.time;
            // Also keeps the sleep test below from passing, since sleep would drop the jump push
            // just queued.
            s.m_Jumping = true;
            w.Jumped();
        }

        if (std::fabs(y) < 0.1f && h <= 2.0f) v = Vector3::zero();

        if (!s.m_Jumping && std::fabs(x) < 0.1f && std::fabs(y) < 0.1f && v.magnitude() < 1.5f) {
            out.sleep = true;
            out.sleepVelocity = v;
        }
    }

    void AirStep(float x, float y, float h, const Vector3& fwd, Vector3& v) {
        if (std::fabs(static_cast<double>(y)) <= 0.001) {
            // Without a forward or back key the horizontal speed decays: a factor of 0.99 turns 10
            // into 9.9 in one step. The return also skips the strafe gain and the ground sticking.
            if (y <= 0.0f) v = Vector3{v.x * t.HavadaGazKesme, v.y, v.z * t.HavadaGazKesme};
            return;
        }
        const float f = std::fabs(y) < 0.1f ? 1.0f : y;

        if (static_cast<double>(t.YerdeMaxHiz) * 0.99 > static_cast<double>(h) && std::fabs(y) > 0.1f)
            Push(fwd * t.YerdeHizlanma * f, ForceMode::VelocityChange);

        const float lookX = in.lookX;
        if (std::fabs(x) > 0.01f || std::fabs(static_cast<double>(lookX)) > 0.001) {
            s._bmax = in.tapMode ? t.BunnyMaxHizTap : t.BunnyMaxHiz;
            if (h < s._bmax) {
                // With BunnyArtisHizi 80 and analog_bunny_mult 1.5, x = 0.5 gives A = 60 and lookX
                // = 0.25 gives B = 80, so 80 is used. Sensitivity 0.5 halves both; above 1 it adds
                // nothing.
                float A = std::fabs(t.analog_bunny_mult * x) * t.BunnyArtisHizi;
                float B = std::fabs(lookX) * t.BunnyArtisHizi * 4.0f;
                if (in.sensitivity < 1.0f) {
                    A *= in.sensitivity;
                    B *= in.sensitivity;
                }
                s.m_bunnyCarpan = std::fmax(A, B);
                if (s.m_bunnyCarpan > s.max_carpan) s.max_carpan = s.m_bunnyCarpan;
                if (A > s.max_carpan1) s.max_carpan1 = A;
                if (B > s.max_carpan2) s.max_carpan2 = B;
                if (f > s.max_yfactor) s.max_yfactor = f;
                const Vector3 F = fwd * (f * s.m_bunnyCarpan);
                s.total_force += F.magnitude();
                s.total_carpan += s.m_bunnyCarpan;
                s.total_frame_carpan += 1.0f;
                // Steps that see the same inputLastFrame push once, so the gain does not grow with
                // the number of fixed steps per input frame. The statistics above still count each
                // step.
                if (s.lastBunnyFrame != in.inputLastFrame) Push(F, ForceMode::Force);
                s.lastBunnyFrame = in.inputLastFrame;
            }
        } else if (!in.surfMode && s.velLocal.z > t.YerdeMaxHiz) {
            Push(-fwd * t.BunnysizYavaslamaHizi * f, ForceMode::Force);
        }

        // Applies only on the first airborne step after ground contact. A jump is excluded, as
        // projecting onto the ground plane would take away its upward speed.
        if (s.m_PreviouslyGrounded && !s.m_Jumping) StickToGroundHelper(v);
    }

    void Tail(Vector3& v) {
        const bool yFree = in.maxHizYDisabled;
        if (v.y > t.MaxHizY && t.MaxHizY > 0.0f && !yFree) v.y = t.MaxHizY;

        Vector3 l = ToLocal(v);
        bool capped = false;
        if (l.z > t.SurfMaxHiz) {
            l.z = t.SurfMaxHiz;
            capped = true;
        }
        if (in.surfPhysics && !yFree) {
            const float cy = engine::Mathf::Clamp(l.y, -t.SurfMaxHizDikey, t.SurfMaxHizDikey);
            if (cy != l.y) {
                l.y = cy;
                capped = true;
            }
        }
        if (s.active180 && l.z > t.Don180MaxHiz) {
            l.z = t.Don180MaxHiz;
            capped = true;
        }
        if (in.surfSliding && l.z > t.SurfSlideMaxSpeed) {
            l.z = t.SurfSlideMaxSpeed;
            capped = true;
        }
        if (capped) v = ToWorld(l);

        // Forward fold: sideways speed joins the forward speed, whichever side it was on.
        l = ToLocal(v);
        // Local (-3, y, 4) becomes (0, y, 7). The caps ran before this, so the folded speed can
        // exceed them until the next step trims it.
        if (l.x != 0.0f) v = ToWorld(Vector3{0.0f, l.y, std::fabs(l.x) + l.z});

        // Sideways nudge: moves the body without touching the velocity.
        s.xvel += s.inputDataX * t.YerdeHizlanma;
        if (std::fabs(s.inputDataX) < 0.01f) s.xvel = 0.0f;
        s.xvel = engine::Mathf::Clamp(s.xvel, -1.0f, 1.0f);
        // With YerdeHizlanma 0.1 a held left button takes xvel from 0.1 to 1 in about ten steps,
        // so the body moves 0.01 in the first step and 0.1 per step at the end.
        out.nudge = ToWorld(Vector3::left() * (s.xvel * 0.1f));
        s.mag2 = out.nudge.magnitude();
    }

    MoveState& s;
    const StepInput& in;
    const MoveTuning& t;
    IMoveWorld& w;
    StepOutput out;
};

}  // namespace

StepOutput RunFixedStep(MoveState& s, const StepInput& in, IMoveWorld& world) { return Step(s, in, world).Run(); }

}  // namespace zelto
