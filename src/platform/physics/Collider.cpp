/*
 * Holds the state shared by the colliders and forwards its changes and the component's lifecycle
 * events to PhysicsWorld. Shape and material edits bump separate version counters, and the world
 * is notified only while rec_ is set. Edits made before that still raise the counters.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

// rec_ and both version counters are left to their default initialisers, so a copy starts with no
// world record instead of sharing the original's.
Collider::Collider(const Collider& o)
    : Component(o),
      isTrigger_(o.isTrigger_),
      dynamicFriction_(o.dynamicFriction_),
      staticFriction_(o.staticFriction_),
      bounciness_(o.bounciness_) {}

Collider::~Collider() {
    if (rec_) PhysicsWorld::I().ColliderForget(this);
}

void Collider::isTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    ShapeChanged();
}

// The early return needs both coefficients to match, because staticFriction may have been set
// apart from dynamicFriction.
void Collider::friction(float f) {
    if (f < 0) f = 0;
    if (dynamicFriction_ == f && staticFriction_ == f) return;
    dynamicFriction_ = staticFriction_ = f;
    ++materialVersion_;
    if (rec_) PhysicsWorld::I().ColliderChanged(this);
}
void Collider::dynamicFriction(float f) {
    if (f < 0) f = 0;
    if (dynamicFriction_ == f) return;
    dynamicFriction_ = f;
    ++materialVersion_;
    if (rec_) PhysicsWorld::I().ColliderChanged(this);
}
// Only stored: the solver works with dynamicFriction, so there is no version bump and no notice to
// the world.
void Collider::staticFriction(float f) { staticFriction_ = f < 0 ? 0 : f; }
void Collider::bounciness(float b) {
    b = Mathf::Clamp01(b);
    if (bounciness_ == b) return;
    bounciness_ = b;
    ++materialVersion_;
    if (rec_) PhysicsWorld::I().ColliderChanged(this);
}

void Collider::ShapeChanged() {
    ++shapeVersion_;
    if (rec_) PhysicsWorld::I().ColliderChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const { return PhysicsWorld::I().AttachedBody(*this); }
Bounds Collider::bounds() const { return PhysicsWorld::I().ColliderBounds(*this); }

void Collider::OnEnable() { PhysicsWorld::I().ColliderEnabled(this); }
void Collider::OnDisable() { PhysicsWorld::I().ColliderDisabled(this); }
void Collider::OnDestroy() { PhysicsWorld::I().ColliderDisabled(this); }

}  // namespace engine
