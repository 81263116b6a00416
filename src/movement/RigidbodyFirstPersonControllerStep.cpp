// The fixed-step half of the movement controller: ground check, grounded and airborne branches,
// caps, forward fold and sideways nudge.
#include <cmath>

#include "movement/IPlayerAudio.h"
#include "movement/InputData.h"
#include "movement/LevelFizik.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "shared/GameState.h"

namespace zelto {
using engine::ForceMode;
using engine::Vector3;

struct ProbeResult {
    Vector3 normal;
    std::string name;
};


void RigidbodyFirstPersonController::Push(const Vector3& f, ForceMode mode) {
    // A zero push changes nothing; skipping it keeps a resting body asleep.
    if (f.x != 0.0f || f.y != 0.0f || f.z != 0.0f) pending_.push_back({f, mode});
}

bool RigidbodyFirstPersonController::ProbeGround(float extra, ProbeResult& out) const {
    const engine::CapsuleCollider& c = *m_Capsule;
    const float radius = c.radius() * (1.0f - advancedSettings.shellOffset);
    const float length = (c.height() / 2.0f - c.radius()) + extra;
    // The probe starts inside the player's own capsule; a sweep never reports what it overlaps at
    // its start, so the capsule itself is not ground.
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(m_RigidBody->position(), radius, Vector3::down(), hit, length,
                                     engine::Physics::AllLayers, engine::QueryTriggerInteraction::Ignore))
        return false;
    out.normal = hit.normal;
    engine::GameObject* go = hit.gameObject();
    out.name = go ? go->name : std::string();
    return true;
}

void RigidbodyFirstPersonController::GroundCheck() {
    m_PreviouslyGrounded = m_IsGrounded;
    ProbeResult hit;
    if (ProbeGround(advancedSettings.groundCheckDistance, hit)) {
        m_IsGrounded = true;
        m_GroundContactNormal = hit.normal;
        if (hit.name.find("slide") == std::string::npos && !m_PreviouslyGrounded) GroundEvent.Invoke(this);
    } else {
        m_IsGrounded = false;
        m_GroundContactNormal = Vector3::up();
        AirEvent.Invoke(this);
    }
    if (!m_PreviouslyGrounded && m_IsGrounded && m_Jumping) m_Jumping = false;
}

void RigidbodyFirstPersonController::StickToGroundHelper(Vector3& v) {
    ProbeResult hit;
    if (!ProbeGround(advancedSettings.stickToGroundHelperDistance, hit)) return;
    if (std::fabs(Vector3::Angle(hit.normal, Vector3::up())) < 85.0f) v = Vector3::ProjectOnPlane(v, hit.normal);
}

void RigidbodyFirstPersonController::FixedUpdate() {
    if (!Ready()) return;
    jumpSeenByStep_ = true;
    engine::Rigidbody& rb = *m_RigidBody;
    Vector3 v = rb.velocity();

    total_frame += 1.0f;
    velLocal = transform().InverseTransformDirection(v);
    vel = v;

    GroundCheck();

    const engine::Vector2 in = GetInput();
    const float x = in.x, y = in.y;

    inputDataX = 0.0f;
    if (inputData && inputData->left) inputDataX = 1.0f;
    if (inputData && inputData->right) inputDataX = -1.0f;

    velXZ = Vector3{velLocal.x, 0.0f, velLocal.z};
    const float h = velXZ.magnitude();
    speed = h * 51.0f;
    if (speed > max_speed) max_speed = speed;
    total_speed += speed;

    // In single precision, as every angle check: a tiny sideways drift of a body running straight
    // still reads as exactly opposite to a held back key.
    ag = Vector3::Angle(Vector3::forward() * y, velXZ);

    const Vector3 fwd = transform().forward();
    pending_.clear();
    sleptThisStep_ = false;
    if (m_IsGrounded) GroundStep(x, y, h, fwd, v);
    else AirStep(x, y, h, fwd, v);
    Tail(v);

    if (!(v == rb.velocity())) rb.velocity(v);
    // Putting the body to rest also drops what this step asked of it (the brake that brought it
    // to a stop would otherwise wake it again at once); see docs/movement.md.
    if (!sleptThisStep_)
        for (const auto& p : pending_) rb.AddForce(p.force, p.mode);
    pending_.clear();
}

void RigidbodyFirstPersonController::GroundStep(float x, float y, float h, const Vector3& fwd, Vector3& v) {
    engine::Rigidbody& rb = *m_RigidBody;
    if (ag == 180.0f) v = Vector3::zero();

    if (static_cast<double>(YerdeMaxHiz) * 0.99 > static_cast<double>(h))
        Push(fwd * YerdeHizlanma * y, ForceMode::VelocityChange);
    else
        Push(-fwd * YerdeYavaslama * y, ForceMode::VelocityChange);

    mag = h;
    if (audio_ && audioLife_) {
        if (h > 0.1f) audio_->SesiAc();
        else audio_->SesiKis();
    }

    if (std::fabs(y) < 0.1f && h > 0.1f) {
        const float d = velLocal.z < 0.0f ? 1.0f : -1.0f;
        Push(fwd * d * std::fmax(YerdeYavaslama, 0.1f) * 8.0f, ForceMode::VelocityChange);
    }
    if (std::fabs(y) < 0.1f && h <= 2.0f) v = Vector3::zero();

    if (m_Jump && v.y <= 0.1f && !rb.isKinematic()) {
        v = Vector3{v.x, 0.0f, v.z};
        Push(Vector3::up() * (movementSettings.JumpForce * GameState::JumpForceCarpan), ForceMode::Impulse);
        _lastjump = engine::Time::time();
        m_Jumping = true;
        JumpEvent.Invoke(this);
    }

    if (std::fabs(y) < 0.1f && h <= 2.0f) v = Vector3::zero();

    if (!m_Jumping && std::fabs(x) < 0.1f && std::fabs(y) < 0.1f && v.magnitude() < 1.5f) {
        // Write the rest velocity first: the write at the end of the step would wake the body.
        if (!(v == rb.velocity())) rb.velocity(v);
        rb.Sleep();
        sleptThisStep_ = true;
    }
}

void RigidbodyFirstPersonController::AirStep(float x, float y, float h, const Vector3& fwd, Vector3& v) {
    if (std::fabs(static_cast<double>(y)) <= 0.001) {
        if (y <= 0.0f) v = Vector3{v.x * HavadaGazKesme, v.y, v.z * HavadaGazKesme};
        return;
    }
    const float f = std::fabs(y) < 0.1f ? 1.0f : y;

    if (static_cast<double>(YerdeMaxHiz) * 0.99 > static_cast<double>(h) && std::fabs(y) > 0.1f)
        Push(fwd * YerdeHizlanma * f, ForceMode::VelocityChange);

    const float lookX = inputData ? inputData->look_x : 0.0f;
    if (std::fabs(x) > 0.01f || std::fabs(static_cast<double>(lookX)) > 0.001) {
        _bmax = GameState::TapMode ? BunnyMaxHizTap : BunnyMaxHiz;
        if (h < _bmax) {
            float A = std::fabs(analog_bunny_mult * x) * BunnyArtisHizi;
            float B = std::fabs(lookX) * BunnyArtisHizi * 4.0f;
            const float sens = Prefs::Sensivity();
            if (sens < 1.0f) {
                A *= sens;
                B *= sens;
            }
            m_bunnyCarpan = std::fmax(A, B);
            if (m_bunnyCarpan > max_carpan) max_carpan = m_bunnyCarpan;
            if (A > max_carpan1) max_carpan1 = A;
            if (B > max_carpan2) max_carpan2 = B;
            if (f > max_yfactor) max_yfactor = f;
            const Vector3 F = fwd * (f * m_bunnyCarpan);
            total_force += F.magnitude();
            total_carpan += m_bunnyCarpan;
            total_frame_carpan += 1.0f;
            const int frame = inputData ? inputData->inputLastFrame : 0;
            if (lastBunnyFrame != frame) Push(F, ForceMode::Force);
            lastBunnyFrame = frame;
        }
    } else if (GameState::OyunMode != OyunMode::Surf && velLocal.z > YerdeMaxHiz) {
        Push(-fwd * BunnysizYavaslamaHizi * f, ForceMode::Force);
    }

    if (m_PreviouslyGrounded && !m_Jumping) StickToGroundHelper(v);
}

void RigidbodyFirstPersonController::Tail(Vector3& v) {
    const bool yFree = LevelFizik::MaxHizYDisabled;
    if (v.y > MaxHizY && MaxHizY > 0.0f && !yFree) v.y = MaxHizY;

    engine::Transform& t = transform();
    Vector3 l = t.InverseTransformDirection(v);
    bool capped = false;
    if (l.z > SurfMaxHiz) {
        l.z = SurfMaxHiz;
        capped = true;
    }
    if (GameState::SurfModeFizik() && !yFree) {
        const float cy = engine::Mathf::Clamp(l.y, -SurfMaxHizDikey, SurfMaxHizDikey);
        if (cy != l.y) {
            l.y = cy;
            capped = true;
        }
    }
    if (active180 && l.z > Don180MaxHiz) {
        l.z = Don180MaxHiz;
        capped = true;
    }
    if (GameState::SurfSliding && l.z > SurfSlideMaxSpeed) {
        l.z = SurfSlideMaxSpeed;
        capped = true;
    }
    if (capped) v = t.TransformDirection(l);

    // Forward fold: sideways speed joins the forward speed, whichever side it was on.
    l = t.InverseTransformDirection(v);
    if (l.x != 0.0f) v = t.TransformDirection(Vector3{0.0f, l.y, std::fabs(l.x) + l.z});

    // Sideways nudge: moves the body without touching the velocity.
    xvel += inputDataX * YerdeHizlanma;
    if (std::fabs(inputDataX) < 0.01f) xvel = 0.0f;
    xvel = engine::Mathf::Clamp(xvel, -1.0f, 1.0f);
    const Vector3 offset = t.TransformDirection(Vector3::left() * (xvel * 0.1f));
    mag2 = offset.magnitude();
    if (mag2 > 0.0f) m_RigidBody->MovePosition(m_RigidBody->position() + offset);
}

}  // namespace zelto
