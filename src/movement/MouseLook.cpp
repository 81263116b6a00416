/*
 * Applies one frame's look input straight to two transforms: yaw to the character, pitch to the
 * camera, each as a turn about the object's own axis. The controller must write mouse_x and
 * mouse_y before each LookRotation call, as nothing here clears them.
 */
#include "movement/MouseLook.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace zelto {
using engine::Mathf::Deg2Rad;
using engine::Mathf::Rad2Deg;
using engine::Quaternion;
using engine::Vector3;

void MouseLook::Init(const engine::Transform& character, const engine::Transform& camera) {
    m_CharacterStartRot = character.localRotation();
    m_CameraStartRot = camera.localRotation();
}

void MouseLook::LookRotation(engine::Transform& character, engine::Transform& camera) {
    const float yRot = mouse_x * XSensitivity;
    const float xRot = mouse_y * YSensitivity;
    // Unchanged rotations are not written: moving the body's transform wakes a resting body.
    if (yRot != 0.0f) character.localRotation(character.localRotation() * Quaternion::AngleAxis(yRot, Vector3::up()));
    Quaternion cam = camera.localRotation() * Quaternion::AngleAxis(-xRot, Vector3::right());
    if (clampVerticalRotation) cam = ClampRotationAroundXAxis(cam);
    if (!(cam == camera.localRotation())) camera.localRotation(cam);
}

Quaternion MouseLook::ClampRotationAroundXAxis(Quaternion q) const {
    if (std::fabs(q.w) < 1e-9f) return q;  // exactly upside down: no meaningful pitch to clamp
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    // With w scaled to 1, x is the tangent of half the pitch: a pitch of 100 gives about 1.19, is
    // clamped to 90 and goes back as tan(45) = 1.
    float angleX = 2.0f * Rad2Deg * std::atan(q.x);
    angleX = engine::Mathf::Clamp(angleX, MinimumX, MaximumX);
    q.x = std::tan(0.5f * Deg2Rad * angleX);
    return q;
}

}  // namespace zelto
