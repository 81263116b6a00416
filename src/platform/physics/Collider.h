#pragma once
// Base of every collider. A collider with an enabled Rigidbody on its object or an ancestor moves
// with that body; without one it is static geometry that still follows its transform when it is
// moved (see docs/physics.md).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

namespace engine {

class GameObject;
class Rigidbody;
class Transform;

namespace physics_detail {
struct ColliderRec;

// What a collider asks the world to build, in the collider's local space (before scale).
struct ShapeDesc {
    enum Kind { Box, Sphere, Capsule, Cylinder, ConvexHull, TriangleMesh } kind = Box;
    Vector3 center{};
    Vector3 size{1, 1, 1};  // Box, Cylinder (diameter x/z, height y)
    float radius = 0.5f;    // Sphere, Capsule
    float height = 2.0f;    // Capsule: total height, caps included
    int direction = 1;      // Capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vector3>* vertices = nullptr;  // ConvexHull, TriangleMesh
    const std::vector<int>* indices = nullptr;       // TriangleMesh (3 per triangle)
};
}  // namespace physics_detail

struct ContactPoint {
    Vector3 point;   // world position of the contact
    Vector3 normal;  // world normal, pointing from the other collider towards this one
    float separation = 0;  // negative while penetrating
};

// What a collision event tells one side about the other.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body (nullptr for static geometry)
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;
    // Velocity of the other side minus this side's, as they were when the step began.
    Vector3 relativeVelocity;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool on);

    // Surface material. The solver uses one coefficient per surface, dynamicFriction, and combines
    // two surfaces by multiplying them (so a body of friction 0 slides on everything).
    float friction() const { return dynamicFriction_; }
    void friction(float f);  // sets dynamic and static friction
    float dynamicFriction() const { return dynamicFriction_; }
    void dynamicFriction(float f);
    float staticFriction() const { return staticFriction_; }
    void staticFriction(float f);
    float bounciness() const { return bounciness_; }
    void bounciness(float b);

    // The enabled Rigidbody on this object or the nearest ancestor, or nullptr (static).
    Rigidbody* attachedRigidbody() const;
    // World-space bounding box of the shape (from the simulation once the collider is in it).
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Subclasses call this whenever a field that shapes the collider changes.
    void ShapeChanged();
    virtual void Describe(physics_detail::ShapeDesc& out) const = 0;

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    float dynamicFriction_ = 0.6f;
    float staticFriction_ = 0.6f;
    float bounciness_ = 0.0f;
    unsigned shapeVersion_ = 1;
    unsigned materialVersion_ = 1;
    physics_detail::ColliderRec* rec_ = nullptr;
};

}  // namespace engine
