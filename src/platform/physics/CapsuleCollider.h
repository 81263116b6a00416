#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A capsule along `direction` (0 = x, 1 = y, 2 = z). `height` is the total height, caps included
// (never less than 2 * radius). The height scales with the axis' scale, the radius with the
// larger of the two other axes.
class CapsuleCollider : public Collider {
public:
    ZELTO_CLONEABLE(CapsuleCollider)
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider&) = default;

    Vector3 center() const { return center_; }
    void center(const Vector3& c);
    float radius() const { return radius_; }
    void radius(float r);
    float height() const { return height_; }
    void height(float h);
    int direction() const { return direction_; }
    void direction(int axis);

protected:
    void Describe(physics_detail::ShapeDesc& out) const override;

private:
    Vector3 center_{};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
