#pragma once
// Internal to src/platform/physics: the Bullet world behind the components and the Physics
// facade. Bullet types are only forward-declared here; game code never includes this header.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btTriangleMesh;
class btDiscreteDynamicsWorld;

namespace engine {

class Scene;

namespace physics_detail {

struct BodyRec;

// How a collider is represented in the world.
enum class ColliderMode {
    None,    // not built yet (or its body is being rebuilt)
    Static,  // own fixed object
    Moving,  // static geometry whose transform moved: own kinematic object
    Part,    // child shape of its body's compound
    Sensor,  // trigger: own no-response object (following its body, if it has one)
};

struct ColliderRec {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's (read every sync)
    Handle<Collider> handle;
    uint64_t serial = 0;
    ColliderMode mode = ColliderMode::None;
    BodyRec* body = nullptr;  // attached body (Part, or Sensor on a body)
    bool attachDirty = true;
    bool shapeDirty = true;  // a setter ran: compare shape, trigger and material versions

    btCollisionShape* shape = nullptr;  // owned
    std::unique_ptr<btTriangleMesh> mesh;
    btRigidBody* object = nullptr;      // own object (all modes but Part)
    int childIndex = -1;                // Part: index in the body's compound
    Vector3 localPos{};                 // Part/Sensor: pose relative to the body
    Quaternion localRot{};
    Vector3 centerOffset{};             // scaled `center`, in the collider's rotation frame
    Vector3 builtScale{1, 1, 1};
    unsigned builtShape = 0, builtMaterial = 0;
    bool builtTrigger = false;
    uint64_t seenStamp = UINT64_MAX;
    bool movedOnce = false;   // static geometry that has moved (now a kinematic object)
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    Handle<Rigidbody> handle;
    uint64_t serial = 0;
    btRigidBody* body = nullptr;  // owned
    btCompoundShape* compound = nullptr;  // owned, when the body has several parts or an offset one
    btCollisionShape* shape = nullptr;    // what the body collides with: compound, its part's, or empty
    std::vector<ColliderRec*> parts;      // solid colliders
    std::vector<ColliderRec*> children;   // parts with a shape, in compound child order
    std::vector<ColliderRec*> sensors;    // triggers riding on the body
    btCollisionShape* empty = nullptr;    // owned: shape of a body without colliders
    bool structureDirty = true;
    bool materialDirty = false;
    bool sweep = false;  // kinematic MovePosition this step: derive its velocity
    bool builtKinematic = false;
    unsigned builtSettings = 0;
    uint64_t seenStamp = UINT64_MAX;
    Vector3 preStepVelocity{};
    bool moveWritten = false;  // MovePosition placed it this step: write the pose back
    bool rotationWritten = false;
    // Sleep() asked this step: held still through one step so its contacts are still found,
    // then deactivated.
    bool sleepAfterStep = false;
};

// One touching pair, keyed by the two colliders' serials (smaller first).
struct PairKey {
    uint64_t a = 0, b = 0;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
struct PairState {
    PairKey key;
    Handle<Collider> a, b;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // when it began; normals point from b towards a
    Vector3 relativeVelocity;            // b's velocity minus a's
};

}  // namespace physics_detail

class PhysicsWorld {
public:
    static PhysicsWorld& I();
    PhysicsWorld();
    ~PhysicsWorld();

    // From the components (main thread).
    void ColliderEnabled(Collider* c);
    void ColliderDisabled(Collider* c);  // exit events for its contacts, then out of the world
    void ColliderForget(Collider* c);    // destructor: out of the world without events
    void ColliderChanged(Collider* c);
    void BodyEnabled(Rigidbody* rb);
    void BodyDisabled(Rigidbody* rb);
    void BodyChanged(Rigidbody* rb);

    Vector3 BodyVelocity(const Rigidbody& rb) const;
    void BodyVelocity(Rigidbody& rb, const Vector3& v);
    Vector3 BodyAngularVelocity(const Rigidbody& rb) const;
    void BodyAngularVelocity(Rigidbody& rb, const Vector3& w);
    void BodyTeleport(Rigidbody& rb);  // transform already moved: put the body there now
    void BodySleep(Rigidbody& rb);
    bool BodySleeping(const Rigidbody& rb) const;
    void BodyWake(Rigidbody& rb);
    void FinishSleeps();  // after each step: bodies put to sleep during it go to sleep now
    Bounds ColliderBounds(const Collider& c);
    Rigidbody* AttachedBody(const Collider& c) const;

    // Frame.
    void Step(float dt);
    // Full: every collider is checked against its transform. Query: bodies and geometry that has
    // moved before (a static collider moving for the first time is seen at the next full sync).
    void Sync();
    void QuerySync();
    void SceneUnloading(Scene& s);
    void Reset();

    Vector3 gravity() const { return gravity_; }
    void gravity(const Vector3& g);
    bool queriesHitTriggers = true;

    // Queries (PhysicsQueries.cpp).
    bool Raycast(const Vector3& origin, const Vector3& dir, RaycastHit* hit, float maxDistance, int mask,
                 QueryTriggerInteraction q);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& dir, float maxDistance, int mask,
                                       QueryTriggerInteraction q);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& dir, RaycastHit* hit, float maxDistance,
                    int mask, QueryTriggerInteraction q);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int mask, QueryTriggerInteraction q);

    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }

    // For the query and contact code: the collider behind a world object (and compound child).
    physics_detail::ColliderRec* Resolve(const void* object, int childIndex) const;
    btDiscreteDynamicsWorld* world() const;

private:
    struct Bullet;
    std::unique_ptr<Bullet> bt_;
    Vector3 gravity_{0, -9.81f, 0};
    uint64_t nextSerial_ = 1;
    std::vector<std::unique_ptr<physics_detail::ColliderRec>> colliders_;  // enable order
    std::vector<std::unique_ptr<physics_detail::BodyRec>> bodies_;
    std::vector<physics_detail::PairState> pairs_;  // touching now, sorted by key
    std::vector<physics_detail::PairState> gathered_;
    physics_detail::PairState* FindPair(const physics_detail::PairKey& k);
    std::vector<Scene*> unloading_;
    // Syncs skip their scan when no physics setting changed and no transform was written since.
    bool dirty_ = true;
    std::unique_ptr<Transform> probe_;
    uint64_t ownProbes_ = 0, fullSeen_ = UINT64_MAX, querySeen_ = UINT64_MAX;
    uint64_t ForeignWrites();
    std::vector<physics_detail::ColliderRec*> movers_;  // static geometry that has moved

    // PhysicsWorld.cpp (world, colliders, step) and PhysicsBodies.cpp (bodies)
    void CreateWorld();
    void DestroyWorld();
    physics_detail::BodyRec* FindBodyFor(const Collider& c) const;
    void RemoveCollider(Collider* c);
    void DetachCollider(physics_detail::ColliderRec& r);
    void BuildShape(physics_detail::ColliderRec& r);
    void AddStandalone(physics_detail::ColliderRec& r);
    void PlaceStandalone(physics_detail::ColliderRec& r);
    void SyncCollider(physics_detail::ColliderRec& r);
    void PlaceBodySensors(physics_detail::BodyRec& b);
    void BodyLocalPose(physics_detail::ColliderRec& r);
    void WakeTouching(uint64_t serial);
    void RefreshContactMaterials(const void* object);
    void RebuildBody(physics_detail::BodyRec& b);
    void ApplyBodySettings(physics_detail::BodyRec& b);
    void RemoveBodyObject(physics_detail::BodyRec& b);
    void TakeDownBody(physics_detail::BodyRec& b);
    void SyncBodyPose(physics_detail::BodyRec& b);
    void ApplyPushes(physics_detail::BodyRec& b, float dt);
    void WriteBack();
    void EndPairsOf(uint64_t serial, bool deliver);
    bool Deliverable(const Collider* c) const;

    // PhysicsContacts.cpp
    void GatherContacts(std::vector<physics_detail::PairState>& out);
    void DispatchContacts();
    void DeliverEnter(const physics_detail::PairState& p);
    void DeliverExit(const physics_detail::PairState& p, bool toA, bool toB);
};

}  // namespace engine
