#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A sphere; its radius is scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    ZELTO_CLONEABLE(SphereCollider)
    SphereCollider() = default;
    SphereCollider(const SphereCollider&) = default;

    Vector3 center() const { return center_; }
    void center(const Vector3& c);
    float radius() const { return radius_; }
    void radius(float r);

protected:
    void Describe(physics_detail::ShapeDesc& out) const override;

private:
    Vector3 center_{};
    float radius_ = 0.5f;
};

}  // namespace engine
