/*
 * Holds a body's settings and queued requests, and passes on to PhysicsWorld what must act at
 * once. While rec_ is set, velocity and sleep state are read from the world; while it is null, the
 * fields here stand in. Setters store the value before reporting a change, whereas pushes and
 * MovePosition only fill fields that wait for the step.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

// Velocities go through the getters, so copying a body that is in the world takes its current
// motion, not the stored fields. Queued pushes, pending moves, a sleep request and rec_ are not
// copied.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      freezeRotation_(o.freezeRotation_),
      ccd_(o.ccd_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

// The world's record keeps a raw pointer to this component, so it must be taken out before the
// memory goes.
Rigidbody::~Rigidbody() {
    if (rec_) PhysicsWorld::I().BodyDisabled(this);
}

namespace {
// True only when the stored value changed, so repeating a write does not trouble the world.
template <class T>
bool Set(T& field, const T& v) {
    if (field == v) return false;
    field = v;
    return true;
}
}  // namespace

void Rigidbody::mass(float m) {
    // The negated test also catches NaN.
    if (!(m > 0.0f)) m = 1e-7f;  // a dynamic body needs a positive mass
    if (Set(mass_, m)) PhysicsWorld::I().BodyChanged(this);
}
void Rigidbody::drag(float d) {
    if (Set(drag_, d < 0 ? 0.0f : d)) PhysicsWorld::I().BodyChanged(this);
}
void Rigidbody::angularDrag(float d) {
    if (Set(angularDrag_, d < 0 ? 0.0f : d)) PhysicsWorld::I().BodyChanged(this);
}
void Rigidbody::useGravity(bool on) {
    if (Set(useGravity_, on)) PhysicsWorld::I().BodyChanged(this);
}
void Rigidbody::isKinematic(bool on) {
    if (Set(isKinematic_, on)) PhysicsWorld::I().BodyChanged(this);
}
void Rigidbody::freezeRotation(bool on) {
    if (Set(freezeRotation_, on)) PhysicsWorld::I().BodyChanged(this);
}
void Rigidbody::collisionDetectionMode(CollisionDetectionMode m) {
    if (Set(ccd_, m)) PhysicsWorld::I().BodyChanged(this);
}

Vector3 Rigidbody::velocity() const { return rec_ ? PhysicsWorld::I().BodyVelocity(*this) : velocity_; }
void Rigidbody::velocity(const Vector3& v) {
    velocity_ = v;
    if (rec_) PhysicsWorld::I().BodyVelocity(*this, v);
}
Vector3 Rigidbody::angularVelocity() const {
    return rec_ ? PhysicsWorld::I().BodyAngularVelocity(*this) : angularVelocity_;
}
void Rigidbody::angularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    if (rec_) PhysicsWorld::I().BodyAngularVelocity(*this, w);
}

// Sums stay apart by mode because mass and step length enter only at the step: two Force calls of
// 10 on mass 2 with dt 0.02 add 20 / 2 * 0.02 = 0.2 to the velocity.
void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pushForce_ += f; break;
        case ForceMode::Acceleration: pushAcceleration_ += f; break;
        case ForceMode::Impulse: pushImpulse_ += f; break;
        case ForceMode::VelocityChange: pushVelocityChange_ += f; break;
    }
    hasPush_ = true;
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torqueForce_ += t; break;
        case ForceMode::Acceleration: torqueAcceleration_ += t; break;
        case ForceMode::Impulse: torqueImpulse_ += t; break;
        case ForceMode::VelocityChange: torqueVelocityChange_ += t; break;
    }
    hasPush_ = true;
}

// Between steps the transform holds the body's pose (the step writes it back).
Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::position(const Vector3& p) {
    // Drops a pending MovePosition, which would otherwise override the teleport at the next step.
    // The transform is written first because BodyTeleport expects it to have moved already.
    hasMove_ = false;
    transform().position(p);
    if (rec_) PhysicsWorld::I().BodyTeleport(*this);
}
void Rigidbody::rotation(const Quaternion& q) {
    hasMoveRotation_ = false;
    transform().rotation(q);
    if (rec_) PhysicsWorld::I().BodyTeleport(*this);
}

void Rigidbody::MovePosition(const Vector3& p) {
    movePosition_ = p;
    hasMove_ = true;
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    moveRotation_ = q.normalized();
    hasMoveRotation_ = true;
}

void Rigidbody::Sleep() {
    if (rec_) PhysicsWorld::I().BodySleep(*this);
    else {
        // With no body to put to rest, the request is remembered for IsSleeping until WakeUp
        // clears it.
        sleepRequested_ = true;
        velocity_ = angularVelocity_ = Vector3{};
    }
}
bool Rigidbody::IsSleeping() const { return rec_ ? PhysicsWorld::I().BodySleeping(*this) : sleepRequested_; }
void Rigidbody::WakeUp() {
    sleepRequested_ = false;
    if (rec_) PhysicsWorld::I().BodyWake(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::I().BodyEnabled(this); }
void Rigidbody::OnDisable() { PhysicsWorld::I().BodyDisabled(this); }
void Rigidbody::OnDestroy() { PhysicsWorld::I().BodyDisabled(this); }

}  // namespace engine
