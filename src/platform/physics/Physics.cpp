/*
 * Connects the public Physics calls to the single PhysicsWorld and hooks that world into the
 * engine's frame. Once Install has registered the system object, the engine's callbacks drive
 * stepping, scene unloading and reset. Queries and settings go straight to the world, so this
 * layer keeps no simulation state of its own.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {
// Hooks the world into the frame: one step per fixed step, after every FixedUpdate.
struct PhysicsSystem : EngineSystem {
    void PhysicsStep(float dt) override { PhysicsWorld::I().Step(dt); }
    void OnSceneUnloading(Scene& s) override { PhysicsWorld::I().SceneUnloading(s); }
    void OnReset() override { PhysicsWorld::I().Reset(); }
};
// Created on first use and never deleted, so the pointer handed to the engine stays valid through
// shutdown, whatever the order in which static objects are destroyed.
PhysicsSystem& System() {
    static PhysicsSystem* s = new PhysicsSystem();
    return *s;
}
}  // namespace

// Each call passes the same object, so a repeated Install never introduces a second system
// instance.
void Physics::Install() { Engine::AddSystem(&System()); }

// A default-constructed hit has no transform and gives nullptr here instead of dereferencing it.
GameObject* RaycastHit::gameObject() const { return transform ? &transform->gameObject() : nullptr; }

Vector3 Physics::gravity() { return PhysicsWorld::I().gravity(); }
void Physics::gravity(const Vector3& g) { PhysicsWorld::I().gravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::I().queriesHitTriggers; }
void Physics::queriesHitTriggers(bool on) { PhysicsWorld::I().queriesHitTriggers = on; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::I().Raycast(origin, direction, &hit, maxDistance, layerMask, q);
}
// Shares the world's ray query with the overload above; the null pointer stands for a caller that
// wants only the yes or no.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    return PhysicsWorld::I().Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::I().RaycastAll(origin, direction, maxDistance, layerMask, q);
}
bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::I().SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, q);
}
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    return PhysicsWorld::I().OverlapSphere(center, radius, layerMask, q);
}
// Runs the full overlap query and tests whether the list is empty, so it costs no less than
// OverlapSphere; call that directly if the colliders are needed too.
bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    return !PhysicsWorld::I().OverlapSphere(center, radius, layerMask, q).empty();
}

// Needed when code moves transforms and then reads world state by a route other than a query
// before the next step.
void Physics::SyncTransforms() { PhysicsWorld::I().Sync(); }
int Physics::colliderCount() { return PhysicsWorld::I().colliderCount(); }
int Physics::bodyCount() { return PhysicsWorld::I().bodyCount(); }

}  // namespace engine
