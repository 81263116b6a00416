/*
 * Derives animator state from two inputs: the setters store the latest pose and its difference
 * from the previous one, and Update combines those differences with a downward ray. The setters
 * have to run before Update in a frame, since it reads the differences without clearing them. In
 * the air magmin and a2 are not recomputed, so speed holds its last grounded value.
 */
#include "level/MpGroundCheck.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/media/Animator.h"
#include "platform/physics/Physics.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Vector3;

namespace {
double Length(const Vector3& v) {
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}
}  // namespace

void MpGroundCheck::Awake() {
    if (!anim) anim = GetComponent<engine::Animator>();
}

void MpGroundCheck::SetLocalPosition(float x, float y, float z) {
    const Vector3 v{x, y, z};
    // Taken before the stored value is overwritten; the other order would give zero.
    d_localPosition = v - localPosition;
    localPosition = v;
}

void MpGroundCheck::SetPosition(float x, float y, float z) {
    const Vector3 v{x, y, z};
    d_position = v - position;
    position = v;
}

void MpGroundCheck::SetRotation(float x, float y, float z, float w) { rotation = engine::Quaternion{x, y, z, w}; }

void MpGroundCheck::SetIsOnMovingPlatform(bool v) { isOnMovingPlatform = v; }

void MpGroundCheck::Update() {
    isIdle = false;
    engine::RaycastHit hit;
    // The ray reaches dist, but only a hit nearer than dist3 is ground: with the defaults a hit at
    // 1.5 counts as airborne and leaves dist2 unchanged.
    if (engine::Physics::Raycast(transform().position(), Vector3::down(), hit, dist) && hit.distance < dist3) {
        isRunning = true;
        isJumping = false;
        dist2 = hit.distance;
        mag_deltalocalPos = Length(d_localPosition);
        mag_deltaPos = Length(d_position);
        // The smaller movement decides: a model carried along, with a world change of 0.2 and a
        // local change of 0, gets magmin 0 and is idle.
        magmin = std::min(mag_deltalocalPos, mag_deltaPos);
        if (magmin < 0.01) {
            isIdle = true;
            isRunning = false;
        }
        const Vector3 fwd = transform().forward();
        a1 = Vector3::Angle(d_position, fwd);
        a2 = Vector3::Angle(d_localPosition, fwd);
    } else {
        isRunning = false;
        isJumping = true;
    }
    engine::Animator* a = anim.get();
    if (!a || !a->controller()) return;
    // A magmin of 0.1 gives 0.75, or -0.75 when the local movement points more than 90 degrees
    // away from forward.
    float speed = static_cast<float>(magmin * 7.5);
    if (a2 > 90.0f) speed = -speed;
    a->SetBool("isSurfMode", GameState::SurfModeAnim());
    a->SetBool("isRunning", isRunning);
    a->SetBool("isIdle", isIdle);
    a->SetBool("isJumping", isJumping);
    a->SetFloat("speed", speed);
}

}  // namespace zelto
