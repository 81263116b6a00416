/*
 * Blends the local rotation a fraction of the way toward a turned copy of the start rotation each
 * frame, so the sway slows as it nears either side.
 */
#include "movement/presentation/CamAnim.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace zelto {
using engine::Quaternion;
using engine::Vector3;

void CamAnim::Start() { startRot = transform().localRotation(); }

void CamAnim::Update() {
    targetAngle = rotatingLeft ? -rotateAngle : rotateAngle;
    const Quaternion target = Quaternion::AngleAxis(targetAngle, Vector3::up()) * startRot;
    const Quaternion before = transform().localRotation();
    transform().localRotation(Quaternion::Slerp(before, target, engine::Time::deltaTime() * rotateSpeed / 100.0f));
    // Measured from the rotation before this frame's step, so the reversal takes effect on the
    // following frame.
    angleDiff = Quaternion::Angle(before, target);
    if (angleDiff < targetAngleDiff) rotatingLeft = !rotatingLeft;
}

}  // namespace zelto
