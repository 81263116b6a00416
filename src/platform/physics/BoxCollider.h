#pragma once
#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` centred on `center`, both in the object's local space (scaled by its scale).
class BoxCollider : public Collider {
public:
    ZELTO_CLONEABLE(BoxCollider)
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;

    Vector3 center() const { return center_; }
    void center(const Vector3& c);
    Vector3 size() const { return size_; }
    void size(const Vector3& s);

protected:
    void Describe(physics_detail::ShapeDesc& out) const override;

private:
    Vector3 center_{};
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
