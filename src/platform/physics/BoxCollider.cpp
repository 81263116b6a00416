/*
 * Keeps the box's local centre and size, reports real changes through ShapeChanged, and hands both
 * values over when Describe is called.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace engine {

void BoxCollider::center(const Vector3& c) {
    if (c == center_) return;
    center_ = c;
    ShapeChanged();
}
void BoxCollider::size(const Vector3& s) {
    // A size of (-2, 1, 1) is stored as (2, 1, 1), so flipping a sign alone reports no change.
    Vector3 a{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    if (a == size_) return;
    size_ = a;
    ShapeChanged();
}
void BoxCollider::Describe(physics_detail::ShapeDesc& out) const {
    out.kind = physics_detail::ShapeDesc::Box;
    out.center = center_;
    out.size = size_;
}

}  // namespace engine
