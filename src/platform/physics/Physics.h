#pragma once
// Physics facade: world settings, queries, layers, and installation into the engine frame.
// Including this header brings in every physics component.
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

class Transform;

// Whether a query reports trigger colliders. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point;
    Vector3 normal;      // surface normal at the point (for a sphere cast: of the surface hit)
    float distance = 0;  // along the query direction from its origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, or nullptr
    Transform* transform = nullptr;  // the hit collider's transform
    GameObject* gameObject() const;
};

// Layers are the GameObject::layer numbers 0..31; names are a small table (built-ins: 0 "Default",
// 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI").
class LayerMask {
public:
    static int GetMask(std::initializer_list<std::string_view> names);
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);      // "" when unnamed
    static void SetLayerName(int layer, std::string name);
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Registers the physics step with the engine frame. Idempotent; survives Engine::Reset, which
    // empties the world and restores the default settings.
    static void Install();
    // Component factories ("Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
    // "MeshCollider") and the "collider"/"friction"/"rigidbody" shorthands of content objects.
    static void RegisterContent();

    static Vector3 gravity();  // (0, -9.81, 0) by default
    static void gravity(const Vector3& g);
    // Default for QueryTriggerInteraction::UseGlobal (true: queries see triggers).
    static bool queriesHitTriggers();
    static void queriesHitTriggers(bool on);

    // Closest hit along the ray within maxDistance. `direction` need not be normalised.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first (one per collider).
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Sweeps a sphere from `origin` along `direction`; `hit.distance` is how far its centre went.
    // Colliders the sphere already overlaps at the start are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                int layerMask = AllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Pushes transform changes made since the last step into the world (queries do it themselves).
    static void SyncTransforms();
    // Colliders and bodies currently in the world (diagnostics, tests).
    static int colliderCount();
    static int bodyCount();
};

}  // namespace engine
