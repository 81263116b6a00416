#pragma once
// Internal to the physics .cpp files (never included by other headers or by game code):
// conversions between our math types and Bullet's, collision groups, small helpers.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/Math.h"

namespace engine::physics_detail {

inline btVector3 B(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion B(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform B(const Vector3& p, const Quaternion& q) { return btTransform(B(q), B(p)); }
inline Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion Q(const btQuaternion& q) { return Quaternion{q.x(), q.y(), q.z(), q.w()}.normalized(); }

// Collision groups: dynamic bodies meet everything; static and kinematic geometry meet dynamic
// bodies and triggers; triggers meet everything but triggers.
enum Group : int { kDynamic = 1, kStatic = 2, kKinematic = 4, kSensor = 16 };
constexpr int kDynamicMask = kDynamic | kStatic | kKinematic | kSensor;
constexpr int kSolidMask = kDynamic | kSensor;
constexpr int kSensorMask = kDynamic | kStatic | kKinematic;

inline bool Near(const Vector3& a, const Vector3& b, float eps = 1e-6f) { return (a - b).sqrMagnitude() <= eps * eps; }
inline bool Near(const Quaternion& a, const Quaternion& b) { return std::fabs(Quaternion::Dot(a, b)) >= 1.0f - 1e-6f; }

inline void SetKinematicFlags(btRigidBody* o, bool noResponse) {
    int f = (o->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (noResponse) f |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(f);
    o->forceActivationState(DISABLE_DEACTIVATION);
}

// User index of world objects: which record the user pointer holds.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

}  // namespace engine::physics_detail
