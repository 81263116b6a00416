/*
 * Stores a sphere's centre and radius and reports real changes through ShapeChanged; Describe
 * hands both out unscaled.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

namespace engine {

void SphereCollider::center(const Vector3& c) {
    if (c == center_) return;
    center_ = c;
    ShapeChanged();
}
void SphereCollider::radius(float r) {
    // Made positive before the comparison, so writing -0.5 over 0.5 is no change.
    r = std::fabs(r);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}
void SphereCollider::Describe(physics_detail::ShapeDesc& out) const {
    out.kind = physics_detail::ShapeDesc::Sphere;
    out.center = center_;
    out.radius = radius_;
}

}  // namespace engine
