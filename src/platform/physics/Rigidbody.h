#pragma once
// A simulated body. Its colliders are the enabled colliders on its object and on child objects
// that have no Rigidbody of their own. See docs/physics.md for the step contract.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

namespace physics_detail {
struct BodyRec;
}

// How AddForce reads its vector (all applied when the next physics step integrates):
//   Force          dv = f / mass * dt        Acceleration   dv = f * dt
//   Impulse        dv = f / mass             VelocityChange dv = f
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class CollisionDetectionMode { Discrete, Continuous };

class Rigidbody : public Component {
public:
    ZELTO_CLONEABLE(Rigidbody)
    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void mass(float m);
    // Linear damping per second: v *= max(0, 1 - drag * dt) each step (0 = none).
    float drag() const { return drag_; }
    void drag(float d);
    float angularDrag() const { return angularDrag_; }
    void angularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void useGravity(bool on);
    // Kinematic bodies are moved by their transform or MovePosition and push dynamic ones; they
    // ignore forces and gravity.
    bool isKinematic() const { return isKinematic_; }
    void isKinematic(bool on);
    // Infinite inertia: contacts and torques never turn the body (the player's body).
    bool freezeRotation() const { return freezeRotation_; }
    void freezeRotation(bool on);
    CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    void collisionDetectionMode(CollisionDetectionMode m);

    // World velocity now. A write takes effect at once: a later read in the same step sees it.
    Vector3 velocity() const;
    void velocity(const Vector3& v);
    // World angular velocity, radians per second.
    Vector3 angularVelocity() const;
    void angularVelocity(const Vector3& w);

    // Queued; applied when the next physics step integrates (reads before that do not see it, and
    // a velocity write in between does not cancel it).
    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    // `f` in the body's local frame, turned into world space by its rotation at the call.
    void AddRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);

    // Where the body is in the simulation (the transform's world pose between steps).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports at once (transform included); velocity is kept.
    void position(const Vector3& p);
    void rotation(const Quaternion& q);
    // Moves the body there during the coming step: kinematic bodies sweep (and carry what they
    // push), dynamic ones are placed there before integration.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // Rest until something disturbs it (a contact, a velocity write, a push, a wake-up).
    void Sleep();
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;

    // Until the body is in the world (or while it is out of it) these hold its state.
    Vector3 velocity_{};
    Vector3 angularVelocity_{};
    bool sleepRequested_ = false;

    // Queued pushes by kind (see ForceMode); mass and step length are applied at the step.
    Vector3 pushForce_{}, pushAcceleration_{}, pushImpulse_{}, pushVelocityChange_{};
    Vector3 torqueForce_{}, torqueAcceleration_{}, torqueImpulse_{}, torqueVelocityChange_{};
    bool hasPush_ = false;
    bool hasMove_ = false, hasMoveRotation_ = false;
    Vector3 movePosition_{};
    Quaternion moveRotation_{};

    unsigned settingsVersion_ = 1;  // bumped by every setter that changes the Bullet body
    physics_detail::BodyRec* rec_ = nullptr;
};

}  // namespace engine
