// Ray, sphere-sweep and overlap queries against the world.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletConv.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

namespace {
// Both casts and rays cap their length with this before forming the end point, since infinity
// times a zero direction component would give NaN.
constexpr float kFar = 1e5f;  // "infinite" query length

// Applies the trigger and layer rules for all three collectors below. They open Bullet's own group
// and mask completely, so a hit that skipped Accept would ignore the caller's mask.
struct Filter {
    const PhysicsWorld* world;
    int mask;
    bool triggers;
    // The collider behind a hit if the query may report it.
    ColliderRec* Accept(const btCollisionObject* o, int child) const {
        ColliderRec* r = world->Resolve(o, child);
        if (!r) return nullptr;
        const Collider* c = r->collider;
        if (c->isTrigger() && !triggers) return nullptr;
        int layer = c->gameObject().layer;
        // The range test comes first because shifting by a negative or too large count is
        // undefined. A collider on layer 3 needs bit 8 in the mask.
        if (layer < 0 || layer > 31 || !(mask & (1 << layer))) return nullptr;
        return r;
    }
};

// An explicit choice in the query wins; the world-wide flag counts only for UseGlobal.
bool HitTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

int ChildOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    // Only a body's compound has children; its leaf index is the child.
    if (!info || o->getUserIndex() != kBodyObject) return -1;
    return info->m_triangleIndex;
}

struct RayHitRaw {
    ColliderRec* rec;
    float fraction;
    btVector3 normal;
};

// Works in two modes. For the closest hit, m_closestHitFraction shrinks with each accepted hit and
// hits holds at most one entry; with all set, the fraction stays at its start value and hits
// gathers everything, unsorted.
struct RayCollector : btCollisionWorld::RayResultCallback {
    Filter filter;
    bool all;
    std::vector<RayHitRaw> hits;
    RayCollector(Filter f, bool a) : filter(f), all(a) {
        // All bits set, so Bullet's group and mask test does not drop candidates before Filter
        // sees them.
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        ColliderRec* rec = filter.Accept(r.m_collisionObject, ChildOf(r.m_collisionObject, r.m_localShapeInfo));
        // Returning the unchanged fraction leaves the ray at its length, so a rejected collider
        // does not hide one behind it.
        if (!rec) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (!all) {
            if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
            hits.clear();
            m_closestHitFraction = r.m_hitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        hits.push_back({rec, r.m_hitFraction, n});
        // Returning 1 keeps the ray unclipped, so farther hits still arrive, including several
        // triangles of one mesh; RaycastAll thins those out later.
        return all ? btScalar(1) : r.m_hitFraction;
    }
};

// Whether a sphere overlaps a shape, for the shapes where that is cheap to answer exactly.
// -1: not known for this shape.
int SphereOverlaps(const btCollisionShape* shape, const btTransform& t, const btVector3& c, float r) {
    // The sphere must sink in by more than this to count as overlapping. Two spheres of radius 0.5
    // with centres 1.0 apart give 1.0 < 0.9999, which is false, so a touching object is still
    // swept.
    const float slack = 1e-4f;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            float R = static_cast<const btSphereShape*>(shape)->getRadius();
            return (c - t.getOrigin()).length() < r + R - slack;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            btVector3 axis = t.getBasis().getColumn(cap->getUpAxis());
            btVector3 a = t.getOrigin() - axis * cap->getHalfHeight();
            btVector3 b = t.getOrigin() + axis * cap->getHalfHeight();
            btVector3 ab = b - a;
            float len2 = ab.length2();
            // Clamping picks the nearest point on the capsule's inner segment. With a at height
            // -1, b at 1 and c at 3, the ratio is 4 * 2 / 4 = 2 and becomes 1, the upper end. A
            // zero-length segment would divide by zero, so it counts as a single point.
            float k = len2 > 0 ? std::clamp((c - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
            return (c - (a + ab * k)).length() < r + cap->getRadius() - slack;
        }
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // In the box's own frame the nearest point is a clamp per axis, and rotation keeps
            // lengths, so the distance still compares with r. A centre inside the box gives
            // distance 0.
            btVector3 l = t.invXform(c);
            btVector3 q(std::clamp(l.x(), -h.x(), h.x()), std::clamp(l.y(), -h.y(), h.y()), std::clamp(l.z(), -h.z(), h.z()));
            return (l - q).length() < r - slack;
        }
        // Callers test for exactly 1, so an unknown shape counts as not overlapping and goes
        // through the full sweep.
        default: return -1;
    }
}

// A sweep does not report what its sphere already overlaps at the start (as documented), and
// skipping such objects early spares Bullet a penetration solve (the caster's own capsule).
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    Filter filter;
    btVector3 start;
    float radius;
    ColliderRec* rec = nullptr;
    btVector3 normal, point;
    SweepCollector(Filter f, const btVector3& s, float r) : filter(f), start(s), radius(r) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    // Runs per broadphase candidate, before the costly shape sweep. A compound answers -1 here and
    // passes, so its children get the same test one by one in addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return SphereOverlaps(o->getCollisionShape(), o->getWorldTransform(), start, radius) != 1;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btCollisionObject* o = r.m_hitCollisionObject;
        int child = ChildOf(o, r.m_localShapeInfo);
        // Leaving out just the overlapped child lets a sweep that starts inside one part of a body
        // still hit another part of it.
        if (child >= 0 && o->getCollisionShape()->isCompound()) {
            auto* comp = static_cast<const btCompoundShape*>(o->getCollisionShape());
            if (child < comp->getNumChildShapes() &&
                SphereOverlaps(comp->getChildShape(child), o->getWorldTransform() * comp->getChildTransform(child), start,
                               radius) == 1)
                return m_closestHitFraction;
        }
        ColliderRec* c = filter.Accept(o, child);
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        rec = c;
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Bullet fills this field in world space for sweeps, whatever its name, so unlike the
        // normal it needs no rotation.
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

// Bullet reports contact points, not objects, so one collider can arrive several times; found
// keeps it once.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    Filter filter;
    const btCollisionObject* probe;
    std::vector<ColliderRec*> found;
    OverlapCollector(Filter f, const btCollisionObject* p) : filter(f), probe(p) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the surfaces; exact touching, at 0, still counts as
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may put the probe on either side of the pair, so both the object and its child
        // index are taken from the opposite side.
        bool probeIs0 = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        int child = other->getUserIndex() == kBodyObject ? (probeIs0 ? index1 : index0) : -1;
        if (ColliderRec* r = filter.Accept(other, child))
            if (std::find(found.begin(), found.end(), r) == found.end()) found.push_back(r);
        return 0;
    }
};

void FillHit(RaycastHit& hit, ColliderRec* r, const Vector3& point, const Vector3& normal, float distance) {
    hit.point = point;
    hit.normal = normal.normalized();
    hit.distance = distance;
    hit.collider = r->collider;
    // Null for a collider without a body.
    hit.rigidbody = r->body ? r->body->rb : nullptr;
    hit.transform = &r->collider->transform();
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& dir, RaycastHit* hit, float maxDistance, int mask,
                           QueryTriggerInteraction q) {
    Vector3 d = dir.normalized();
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (d == Vector3{} || !(maxDistance > 0)) return false;
    // Brings transform writes made since the last sync into Bullet, so the query does not test
    // stale poses.
    QuerySync();
    float len = std::fmin(maxDistance, kFar);
    RayCollector cb({this, mask, HitTriggers(q, queriesHitTriggers)}, false);
    btVector3 from = B(origin), to = B(origin + d * len);
    world()->rayTest(from, to, cb);
    if (cb.hits.empty()) return false;
    if (hit) {
        const RayHitRaw& h = cb.hits.front();
        // The fraction is a share of the capped length: with len 20 and fraction 0.25 the hit lies
        // 5 units along d.
        FillHit(*hit, h.rec, origin + d * (len * h.fraction), V(h.normal), len * h.fraction);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& dir, float maxDistance,
                                                 int mask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    Vector3 d = dir.normalized();
    if (d == Vector3{} || !(maxDistance > 0)) return out;
    QuerySync();
    float len = std::fmin(maxDistance, kFar);
    RayCollector cb({this, mask, HitTriggers(q, queriesHitTriggers)}, true);
    world()->rayTest(B(origin), B(origin + d * len), cb);
    // Nearest first, with ties settled by serial so that the result does not depend on Bullet's
    // traversal order. The loop below relies on this order: the first hit it meets of a collider
    // is the nearest one.
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const RayHitRaw& a, const RayHitRaw& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.rec->serial < b.rec->serial;
    });
    for (const RayHitRaw& h : cb.hits) {
        bool seen = std::any_of(out.begin(), out.end(), [&](const RaycastHit& x) { return x.collider == h.rec->collider; });
        if (seen) continue;
        RaycastHit hit;
        FillHit(hit, h.rec, origin + d * (len * h.fraction), V(h.normal), len * h.fraction);
        out.push_back(hit);
    }
    return out;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& dir, RaycastHit* hit,
                              float maxDistance, int mask, QueryTriggerInteraction q) {
    Vector3 d = dir.normalized();
    if (d == Vector3{} || !(maxDistance > 0) || !(radius > 0)) return false;
    QuerySync();
    float len = std::fmin(maxDistance, kFar);
    btSphereShape sphere(radius);
    SweepCollector cb({this, mask, HitTriggers(q, queriesHitTriggers)}, B(origin), radius);
    btTransform from(btQuaternion::getIdentity(), B(origin));
    btTransform to(btQuaternion::getIdentity(), B(origin + d * len));
    world()->convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.rec) return false;
    // The distance is how far the sphere's centre travels, not how far the contact point lies. A
    // sphere of radius 0.5 sent straight at a wall 10 away reports 9.5.
    if (hit) FillHit(*hit, cb.rec, V(cb.point), V(cb.normal), len * cb.m_closestHitFraction);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int mask,
                                                   QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    if (!(radius > 0)) return out;
    QuerySync();
    btSphereShape sphere(radius);
    // The probe is never added to the world, so it needs no removal, but it and its shape must
    // outlive contactTest.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), B(center)));
    OverlapCollector cb({this, mask, HitTriggers(q, queriesHitTriggers)}, &probe);
    world()->contactTest(&probe, cb);
    // Serial order makes the result independent of the order in which Bullet finds the contacts.
    std::sort(cb.found.begin(), cb.found.end(), [](ColliderRec* a, ColliderRec* b) { return a->serial < b->serial; });
    for (ColliderRec* r : cb.found) out.push_back(r->collider);
    return out;
}

}  // namespace engine

