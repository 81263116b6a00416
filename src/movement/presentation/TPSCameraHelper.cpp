/*
 * Start captures the camera's local position, and LateUpdate computes each frame's position from
 * that fixed base, so offsets never accumulate.
 */
#include "movement/presentation/TPSCameraHelper.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"

namespace zelto {
using engine::Quaternion;
using engine::Vector3;

// For a pure pitch, q.x is the sine of half the angle: 30 degrees gives about 0.259, so a factor
// of 6.8 moves the camera about 1.76.
Vector3 TPSCameraHelper::Follow(const Vector3& start, const Quaternion& q, float k, float k2) {
    return {start.x, start.y + q.x * k2, start.z + q.x * k};
}

void TPSCameraHelper::Start() {
    if (!tpsCam) tpsCam = GetComponent<engine::Camera>();
    if (auto* c = tpsCam.get()) startPos = c->transform().localPosition();
}

void TPSCameraHelper::LateUpdate() {
    engine::Camera* c = tpsCam.get();
    if (!c) return;
    engine::Transform& t = c->transform();
    Quaternion q = t.localRotation();
    d1 = q.x;
    // Rounding can push q.x slightly past 1, where asin would return NaN; hence the clamp.
    d2 = 2.0f * std::asin(engine::Mathf::Clamp(q.x, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    t.localPosition(Follow(startPos, q, carpan, carpan2));
}

}  // namespace zelto
