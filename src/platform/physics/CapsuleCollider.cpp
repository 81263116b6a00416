/*
 * Holds the capsule's local dimensions: each setter first normalises its input where needed, then
 * calls ShapeChanged only if the stored value differs, and Describe copies the result into the
 * shape description.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

namespace engine {

void CapsuleCollider::center(const Vector3& c) {
    if (c == center_) return;
    center_ = c;
    ShapeChanged();
}
void CapsuleCollider::radius(float r) {
    r = std::fabs(r);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::height(float h) {
    h = std::fabs(h);
    if (h == height_) return;
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::direction(int axis) {
    // An axis outside 0..2, such as -1 or 3, falls back to 1 (y), so Describe never passes on an
    // invalid index.
    axis = axis < 0 || axis > 2 ? 1 : axis;
    if (axis == direction_) return;
    direction_ = axis;
    ShapeChanged();
}
void CapsuleCollider::Describe(physics_detail::ShapeDesc& out) const {
    out.kind = physics_detail::ShapeDesc::Capsule;
    out.center = center_;
    out.radius = radius_;
    out.height = height_;
    out.direction = direction_;
}

}  // namespace engine
