/*
 * Mirrors colliders and rigidbodies from the scene's transforms into a Bullet world and steps it.
 * Enabling a component just creates a record and sets dirty_; shapes and Bullet objects are made
 * later, in Sync. A solid collider under a Rigidbody becomes part of that body's shape, while
 * triggers and bodiless colliders get an object of their own. Step runs a full Sync, simulates,
 * writes back and then dispatches contacts, whereas queries use the lighter QuerySync. Touching
 * colliders are remembered in pairs_, so a removal can wake neighbours and end its contacts.
 */
#include "platform/physics/PhysicsWorld.h"

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletConv.h"

namespace engine {

using namespace physics_detail;

// The world holds raw pointers to the other four, so it must die first. Declaring it last gives
// that order on destruction, and DestroyWorld follows the same order by hand.
struct PhysicsWorld::Bullet {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
};

PhysicsWorld& PhysicsWorld::I() {
    // Never destroyed: components in static scenes may outlive any static order at exit.
    static PhysicsWorld* w = new PhysicsWorld();
    return *w;
}

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()), probe_(std::make_unique<Transform>(nullptr)) {
    CreateWorld();
}

PhysicsWorld::~PhysicsWorld() { DestroyWorld(); }

// Every transform write takes the next value of one engine-wide stamp counter. Writing our own
// unattached transform reads that counter; less our own probes, it counts everyone else's writes.
uint64_t PhysicsWorld::ForeignWrites() {
    probe_->localPosition(Vector3{});
    // If the write gets stamp 11 and this is the fourth probe, the result is 7. With no other
    // writes the next call gives 12 - 5, again 7, so equal results mean that nobody else wrote.
    return probe_->stamp() - ++ownProbes_;
}

btDiscreteDynamicsWorld* PhysicsWorld::world() const { return bt_->world.get(); }

void PhysicsWorld::CreateWorld() {
    bt_->config = std::make_unique<btDefaultCollisionConfiguration>();
    bt_->dispatcher = std::make_unique<btCollisionDispatcher>(bt_->config.get());
    bt_->broadphase = std::make_unique<btDbvtBroadphase>();
    bt_->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    bt_->world = std::make_unique<btDiscreteDynamicsWorld>(bt_->dispatcher.get(), bt_->broadphase.get(),
                                                           bt_->solver.get(), bt_->config.get());
    // A new world starts with Bullet's own default gravity, so the stored value must be set each
    // time.
    bt_->world->setGravity(B(gravity_));
    // Only moving objects need their bounds refreshed each step; we re-add what changes shape.
    bt_->world->setForceUpdateAllAabbs(false);
}

namespace {
// The shape goes before the mesh because a triangle mesh shape points into it. Call this only once
// no Bullet object uses the shape.
void FreeShape(ColliderRec& r) {
    delete r.shape;
    r.shape = nullptr;
    r.mesh.reset();
}

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

void ColliderPose(const ColliderRec& r, Vector3& pos, Quaternion& rot) {
    const Transform& t = r.collider->transform();
    rot = t.rotation();
    // centerOffset was already scaled in BuildShape, so it is only rotated here; scaling it again
    // would misplace the collider.
    pos = t.position() + rot * r.centerOffset;
}

}  // namespace

void PhysicsWorld::DestroyWorld() {
    // Makes a second call do nothing, since the world pointer is null after the first.
    if (!bt_->world) return;
    for (auto& r : colliders_) {
        if (r->object) {
            // Bullet keeps raw pointers to its objects, so removal must precede the delete, and
            // the shape can be freed only after both.
            bt_->world->removeRigidBody(r->object);
            delete r->object;
            r->object = nullptr;
        }
        FreeShape(*r);
        // The handle is asked instead of r->collider because the component may be gone by now.
        // Clearing rec_ turns a later disable into a no-op and lets the component register again.
        if (Collider* c = r->handle.get()) c->rec_ = nullptr;
    }
    for (auto& b : bodies_) {
        RemoveBodyObject(*b);
        if (Rigidbody* rb = b->handle.get()) rb->rec_ = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
    pairs_.clear();
    movers_.clear();
    bt_->world.reset();
    bt_->solver.reset();
    bt_->broadphase.reset();
    bt_->dispatcher.reset();
    bt_->config.reset();
}

void PhysicsWorld::Reset() {
    DestroyWorld();
    gravity_ = {0, -9.81f, 0};
    queriesHitTriggers = true;
    // Serials can restart because DestroyWorld has dropped every record and pair that used the old
    // ones.
    nextSerial_ = 1;
    unloading_.clear();
    // Forces the next Sync to do a full pass even if no transform was written in between.
    dirty_ = true;
    CreateWorld();
}

void PhysicsWorld::gravity(const Vector3& g) {
    gravity_ = g;
    bt_->world->setGravity(B(g));
    for (auto& b : bodies_)
        if (b->body && !b->builtKinematic) {
            // Bullet hands new world gravity to active bodies only. A sleeping body gets it here
            // and is then woken, or it would stay at rest under the old pull.
            if (b->rb->useGravity()) b->body->setGravity(B(g));
            b->body->activate(true);
        }
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::ColliderEnabled(Collider* c) {
    if (c->rec_) return;
    auto r = std::make_unique<ColliderRec>();
    r->collider = c;
    r->transform = &c->transform();
    r->handle = Handle<Collider>(c);
    // Colliders and bodies draw from one rising counter. Pairs refer to a collider by this number,
    // which stays usable after the record is freed, and queries sort by it.
    r->serial = nextSerial_++;
    c->rec_ = r.get();
    colliders_.push_back(std::move(r));
    dirty_ = true;
}

void PhysicsWorld::ColliderDisabled(Collider* c) {
    if (!c->rec_) return;
    // RemoveCollider frees the record, so the serial is read first. Pairs end last, when the
    // collider is already unregistered and exit handlers see the finished state.
    uint64_t serial = c->rec_->serial;
    RemoveCollider(c);
    EndPairsOf(serial, true);
}

// Same removal as ColliderDisabled, but its pairs are dropped without exit calls.
void PhysicsWorld::ColliderForget(Collider* c) {
    if (!c->rec_) return;
    uint64_t serial = c->rec_->serial;
    RemoveCollider(c);
    EndPairsOf(serial, false);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    ColliderRec* r = c->rec_;
    dirty_ = true;
    // Must come before the callers' EndPairsOf, because the neighbours to wake are found through
    // pairs_.
    WakeTouching(r->serial);
    DetachCollider(*r);
    c->rec_ = nullptr;
    // movers_ holds plain pointers, so the entry has to go before the record is freed below.
    movers_.erase(std::remove(movers_.begin(), movers_.end(), r), movers_.end());
    auto it = std::find_if(colliders_.begin(), colliders_.end(), [&](auto& p) { return p.get() == r; });
    if (it != colliders_.end()) colliders_.erase(it);
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    // Gets the collider past SyncCollider's early return; the version numbers then decide between
    // a rebuild and a mere material update.
    if (c->rec_) c->rec_->shapeDirty = true;
    dirty_ = true;
}

void PhysicsWorld::BodyEnabled(Rigidbody* rb) {
    if (rb->rec_) return;
    auto b = std::make_unique<BodyRec>();
    b->rb = rb;
    b->handle = Handle<Rigidbody>(rb);
    b->serial = nextSerial_++;
    rb->rec_ = b.get();
    bodies_.push_back(std::move(b));
    // Enabling a body writes no transform, so the stamps would not show that these colliders need
    // a new search.
    dirty_ = true;
    // Colliders below it may now belong to it.
    for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>(true))
        if (c->rec_) c->rec_->attachDirty = true;
}

void PhysicsWorld::BodyDisabled(Rigidbody* rb) {
    BodyRec* b = rb->rec_;
    if (!b) return;
    dirty_ = true;
    if (b->body) {
        // The velocities live in the Bullet body, which is about to be removed, so they are copied
        // back to the component first.
        rb->velocity_ = V(b->body->getLinearVelocity());
        rb->angularVelocity_ = V(b->body->getAngularVelocity());
    }
    for (auto& r : colliders_)
        if (r->body == b) {
            // Detaching needs r->body to clean that body's sensor and part lists, so the pointer
            // is cleared afterwards. The next Sync then attaches the collider to a body higher up
            // or makes it standalone.
            DetachCollider(*r);
            r->body = nullptr;
            r->attachDirty = true;
        }
    RemoveBodyObject(*b);
    rb->rec_ = nullptr;
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](auto& p) { return p.get() == b; });
    if (it != bodies_.end()) bodies_.erase(it);
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    // Sync compares this with the version it last applied, so several changes between two syncs
    // cost one update.
    ++rb->settingsVersion_;
    dirty_ = true;
}

// The nearest registered body wins, starting at the collider's own object. A body without a record
// is passed over, so a collider under a disabled body belongs to an enabled one further up.
BodyRec* PhysicsWorld::FindBodyFor(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->rec_ && !rb->destroyed()) return rb->rec_;
    return nullptr;
}

// The record knows its body only after a sync; before that, or with no body recorded, the
// hierarchy is searched.
Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) const {
    if (c.rec_ && c.rec_->body) return c.rec_->body->rb;
    BodyRec* b = FindBodyFor(c);
    return b ? b->rb : nullptr;
}

// ---- colliders ----------------------------------------------------------------------------

void PhysicsWorld::DetachCollider(ColliderRec& r) {
    if (r.body) {
        auto& sv = r.body->sensors;
        sv.erase(std::remove(sv.begin(), sv.end(), &r), sv.end());
    }
    if (r.object) {
        if (r.body && r.body->body) {
            // Both ignore entries are cleared while the two objects exist, so neither keeps a
            // pointer to a deleted one.
            r.body->body->setIgnoreCollisionCheck(r.object, false);
            r.object->setIgnoreCollisionCheck(r.body->body, false);
        }
        bt_->world->removeRigidBody(r.object);
        delete r.object;
        r.object = nullptr;
    }
    if (r.mode == ColliderMode::Part && r.body) {
        // The body may hold this shape: out of the world until it is rebuilt.
        TakeDownBody(*r.body);
        auto& parts = r.body->parts;
        parts.erase(std::remove(parts.begin(), parts.end(), &r), parts.end());
        r.body->structureDirty = true;
    }
    FreeShape(r);
    r.mode = ColliderMode::None;
    r.childIndex = -1;
}

void PhysicsWorld::BuildShape(ColliderRec& r) {
    FreeShape(r);
    Collider* c = r.collider;
    ShapeDesc d;
    c->Describe(d);
    const Transform& t = c->transform();
    Vector3 ls = t.lossyScale();
    Vector3 s = Abs(ls);
    r.builtScale = ls;
    r.builtShape = c->shapeVersion_;
    r.builtMaterial = c->materialVersion_;
    r.builtTrigger = c->isTrigger_;
    r.shapeDirty = false;
    // The signed scale moves the centre while sizes use absolute values. With a scale of -2 on x,
    // a centre at 1 lands at -2, and a box of size 1 gets a half extent of 1.
    r.centerOffset = Vector3::Scale(d.center, ls);
    const float tiny = 1e-4f;
    // A dynamic body cannot carry a concave mesh; use its hull.
    if (d.kind == ShapeDesc::TriangleMesh && r.body && !c->isTrigger_) {
        Log::Warning("MeshCollider on '" + c->name() + "' moves with a Rigidbody: using its convex hull");
        d.kind = ShapeDesc::ConvexHull;
    }
    switch (d.kind) {
        case ShapeDesc::Box: {
            Vector3 h = Vector3::Scale(d.size, s) * 0.5f;
            h = {std::fmax(h.x, tiny), std::fmax(h.y, tiny), std::fmax(h.z, tiny)};
            auto* box = new btBoxShape(B(h));
            float m = std::fmin(h.x, std::fmin(h.y, h.z));
            // Keeps the collision margin from swallowing a thin box: a smallest half extent of
            // 0.02 gives a margin of 0.01.
            if (m < 0.08f) box->setMargin(std::fmax(m * 0.5f, tiny * 0.5f));
            r.shape = box;
            break;
        }
        case ShapeDesc::Sphere:
            // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 3, 2)
            // becomes 1.5.
            r.shape = new btSphereShape(std::fmax(d.radius * std::fmax(s.x, std::fmax(s.y, s.z)), tiny));
            break;
        case ShapeDesc::Capsule: {
            int ax = d.direction;
            float axisScale = ax == 0 ? s.x : (ax == 1 ? s.y : s.z);
            float other = ax == 0 ? std::fmax(s.y, s.z) : (ax == 1 ? std::fmax(s.x, s.z) : std::fmax(s.x, s.y));
            float radius = std::fmax(d.radius * other, tiny);
            // The described height includes both round ends, but Bullet wants the straight part
            // only. Height 2 with radius 0.5 leaves 1; a height below the diameter leaves 0, which
            // is a ball.
            float straight = std::fmax(d.height * axisScale - 2.0f * radius, 0.0f);
            if (ax == 0) r.shape = new btCapsuleShapeX(radius, straight);
            else if (ax == 2) r.shape = new btCapsuleShapeZ(radius, straight);
            else r.shape = new btCapsuleShape(radius, straight);
            break;
        }
        case ShapeDesc::Cylinder: {
            Vector3 h = Vector3::Scale(d.size, s) * 0.5f;
            r.shape = new btCylinderShape(B(Vector3{std::fmax(h.x, tiny), std::fmax(h.y, tiny), std::fmax(h.z, tiny)}));
            break;
        }
        case ShapeDesc::ConvexHull: {
            if (!d.vertices || d.vertices->empty()) break;
            std::vector<float> pts;
            pts.reserve(d.vertices->size() * 3);
            for (const Vector3& v : *d.vertices) {
                Vector3 p = Vector3::Scale(v, ls);
                pts.insert(pts.end(), {p.x, p.y, p.z});
            }
            // Bullet grows a hull by its margin: shrink the faces by the same amount, so the
            // surfaces stay where they are drawn (only edges round off).
            btConvexHullComputer hc;
            // Asks for a shrink of 0.02, limited to a quarter of the hull's inner radius, so a
            // hull with inner radius 0.04 shrinks by 0.01. A negative result means nothing was
            // left, and the raw points are used instead.
            float shrink = hc.compute(pts.data(), 3 * sizeof(float), static_cast<int>(d.vertices->size()), 0.02f, 0.25f);
            auto* hull = new btConvexHullShape();
            if (hc.vertices.size() > 0 && shrink >= 0) {
                for (int k = 0; k < hc.vertices.size(); ++k) hull->addPoint(hc.vertices[k], false);
                hull->setMargin(std::fmax(shrink, 1e-4f));
            } else {
                for (const Vector3& v : *d.vertices) hull->addPoint(B(Vector3::Scale(v, ls)), false);
                hull->setMargin(1e-3f);  // flat or degenerate: nothing to shrink
            }
            // The points were added without updating the bounds, so this one call is required
            // before the hull is used.
            hull->recalcLocalAabb();
            r.shape = hull;
            break;
        }
        case ShapeDesc::TriangleMesh: {
            if (!d.vertices || !d.indices || d.vertices->empty()) break;
            auto mesh = std::make_unique<btTriangleMesh>();
            const auto& v = *d.vertices;
            const auto& idx = *d.indices;
            const int n = static_cast<int>(v.size());
            bool bad = false;
            // Steps by whole triangles and drops an incomplete tail: of 7 indices, the last is
            // ignored.
            for (size_t k = 0; k + 2 < idx.size(); k += 3) {
                int a = idx[k], b = idx[k + 1], e = idx[k + 2];
                if (a < 0 || b < 0 || e < 0 || a >= n || b >= n || e >= n) {
                    bad = true;
                    continue;
                }
                mesh->addTriangle(B(Vector3::Scale(v[static_cast<size_t>(a)], ls)),
                                  B(Vector3::Scale(v[static_cast<size_t>(b)], ls)),
                                  B(Vector3::Scale(v[static_cast<size_t>(e)], ls)));
            }
            if (bad) Log::Error("MeshCollider on '" + c->name() + "': triangle indices out of range were skipped");
            if (mesh->getNumTriangles() == 0) break;
            // The shape refers to the mesh without copying it, so the record has to own the mesh
            // for as long as the shape lives.
            r.shape = new btBvhTriangleMeshShape(mesh.get(), true);
            r.mesh = std::move(mesh);
            r.centerOffset = {};
            break;
        }
    }
    // SyncCollider still gives such a collider a mode, so the build and this warning are not
    // repeated until something changes.
    if (!r.shape) Log::Warning(std::string(c->TypeName()) + " on '" + c->name() + "' has no shape; it collides with nothing");
}

void PhysicsWorld::AddStandalone(ColliderRec& r) {
    if (!r.shape) return;
    Collider* c = r.collider;
    // Zero mass makes the object immovable for the solver, even though it is a btRigidBody.
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, r.shape);
    auto* o = new btRigidBody(ci);
    // Pointer and index together let Resolve get from a Bullet hit back to this record.
    o->setUserPointer(&r);
    o->setUserIndex(kColliderObject);
    o->setFriction(c->dynamicFriction_);
    o->setRestitution(c->bounciness_);
    o->setRollingFriction(0);
    Vector3 p;
    Quaternion q;
    ColliderPose(r, p, q);
    o->setWorldTransform(B(p, q));
    // Setting both transforms alike keeps Bullet from reading a velocity out of their difference.
    o->setInterpolationWorldTransform(B(p, q));
    r.object = o;
    bool sensor = r.mode == ColliderMode::Sensor;
    // A sensor that follows a body or has moved before must be kinematic, as must a moved solid;
    // the rest stay static.
    bool kinematic = r.mode == ColliderMode::Moving || (sensor && (r.body || r.movedOnce));
    if (sensor) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) SetKinematicFlags(o, sensor);
    bt_->world->addRigidBody(o, sensor ? kSensor : (kinematic ? kKinematic : kStatic), sensor ? kSensorMask : kSolidMask);
    if (sensor && r.body) {
        r.body->sensors.push_back(&r);
        if (r.body->body) {
            // Without this a trigger on a body would keep touching the body it belongs to.
            r.body->body->setIgnoreCollisionCheck(o, true);
            o->setIgnoreCollisionCheck(r.body->body, true);
        }
    }
}

// The collider's transform moved: its object jumps there (no velocity, like any transform write).
void PhysicsWorld::PlaceStandalone(ColliderRec& r) {
    if (!r.object) return;
    Vector3 p;
    Quaternion q;
    ColliderPose(r, p, q);
    if (r.body) {
        // Sensor on a body: follows the body's pose.
        const Transform& bt = r.body->rb->transform();
        q = bt.rotation() * r.localRot;
        p = bt.position() + bt.rotation() * r.localPos;
    } else {
        const btTransform& cur = r.object->getWorldTransform();
        // A write higher in the hierarchy changes the stamp even if this pose ends up the same.
        // Stopping here keeps such a collider static and wakes nobody.
        if (Near(p, V(cur.getOrigin())) && Near(q, Q(cur.getRotation()))) return;
    }
    if (!r.body && !r.movedOnce) {
        // Static geometry that moves becomes a kinematic object: it wakes what rests on it and
        // meets static triggers.
        r.movedOnce = true;
        movers_.push_back(&r);
        bool sensor = r.mode == ColliderMode::Sensor;
        if (!sensor) r.mode = ColliderMode::Moving;
        // Bullet takes the collision group when an object is added, so changing from static to
        // kinematic needs a removal and a fresh add. movedOnce ensures this happens once, and
        // movers_ lets QuerySync find the collider without a full scan.
        bt_->world->removeRigidBody(r.object);
        SetKinematicFlags(r.object, sensor);
        bt_->world->addRigidBody(r.object, sensor ? kSensor : kKinematic, sensor ? kSensorMask : kSolidMask);
    }
    r.object->setWorldTransform(B(p, q));
    r.object->setInterpolationWorldTransform(B(p, q));
    if (!r.body) WakeTouching(r.serial);  // a body resting on it must not sleep in mid-air
}

void PhysicsWorld::SyncCollider(ColliderRec& r) {
    const Transform& t = *r.transform;
    uint64_t hs = t.hierarchyStamp();
    bool moved = hs != r.seenStamp;
    // The common case in a big level: nothing about this collider changed.
    if (!moved && !r.attachDirty && !r.shapeDirty && r.mode != ColliderMode::None) return;
    Collider* c = r.collider;
    if (r.attachDirty || moved) {
        r.attachDirty = false;
        BodyRec* want = FindBodyFor(*c);
        if (want != r.body) {
            // Detach from the old body first: it works through r.body, which the next line
            // replaces.
            DetachCollider(r);
            r.body = want;
        }
    }
    // Scale is baked into the shape, so a real scale change needs a rebuild, while plain movement
    // does not. The tolerance spares rebuilds for rounding noise.
    if (r.mode != ColliderMode::None &&
        (r.builtShape != c->shapeVersion_ || r.builtTrigger != c->isTrigger_ ||
         (moved && !Near(t.lossyScale(), r.builtScale)))) {
        DetachCollider(r);
    }
    if (r.mode == ColliderMode::None) {
        // Relies on r.body being settled above, since a solid mesh becomes a hull if it has a
        // body.
        BuildShape(r);
        r.seenStamp = hs;
        if (r.body && !c->isTrigger_) {
            r.mode = ColliderMode::Part;
            r.body->parts.push_back(&r);
            // A part gets no object of its own; the body loop in Sync sees this flag and rebuilds
            // the body with it.
            r.body->structureDirty = true;
        } else {
            r.mode = c->isTrigger_ ? ColliderMode::Sensor
                                   : (r.movedOnce && !r.body ? ColliderMode::Moving : ColliderMode::Static);
            if (r.body) BodyLocalPose(r);
            AddStandalone(r);
        }
        return;
    }
    r.shapeDirty = false;
    if (r.builtMaterial != c->materialVersion_) {
        r.builtMaterial = c->materialVersion_;
        if (r.object) {
            r.object->setFriction(c->dynamicFriction_);
            r.object->setRestitution(c->bounciness_);
            // Setting friction on the object affects new contacts only, so existing ones are
            // refreshed too.
            RefreshContactMaterials(r.object);
        }
        if (r.mode == ColliderMode::Part) r.body->materialDirty = true;
    }
    if (!moved) return;
    r.seenStamp = hs;
    if (r.mode == ColliderMode::Part) {
        Vector3 oldPos = r.localPos;
        Quaternion oldRot = r.localRot;
        BodyLocalPose(r);
        // When the whole body moves, its parts keep their local poses and nothing is done. A
        // negative childIndex means the part is not built in yet.
        if (r.childIndex >= 0 && (!Near(oldPos, r.localPos) || !Near(oldRot, r.localRot))) {
            if (r.body->compound) r.body->compound->updateChildTransform(r.childIndex, B(r.localPos, r.localRot));
            else r.body->structureDirty = true;  // it needs a compound now
        }
    } else {
        if (r.body) BodyLocalPose(r);
        PlaceStandalone(r);
    }
}

// Pose of a collider relative to its body's transform (scale is baked into the shape).
void PhysicsWorld::BodyLocalPose(ColliderRec& r) {
    Vector3 p;
    Quaternion q;
    ColliderPose(r, p, q);
    const Transform& bt = r.body->rb->transform();
    Quaternion inv = bt.rotation().inverse();
    // Taking out the body's position and then its rotation gives the offset in body space: with
    // the body unrotated at x = 10 and the collider at x = 12, localPos is (2, 0, 0).
    r.localPos = inv * (p - bt.position());
    r.localRot = (inv * q).normalized();
}

void PhysicsWorld::Sync() {
    uint64_t seen = ForeignWrites();
    if (!dirty_ && seen == fullSeen_) return;
    // A full pass covers what queries need too, so both marks advance together.
    fullSeen_ = querySeen_ = seen;
    dirty_ = false;
    // Colliders go first because they fill the part lists and set structureDirty, which the body
    // loop then acts on.
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    for (auto& b : bodies_) {
        // Changing between kinematic and dynamic also takes a rebuild, while settings and material
        // changes are applied to the existing body.
        if (b->structureDirty || !b->body || b->builtKinematic != b->rb->isKinematic_) RebuildBody(*b);
        else if (b->builtSettings != b->rb->settingsVersion_ || b->materialDirty) ApplyBodySettings(*b);
        SyncBodyPose(*b);
        // Comes after the body's own pose is settled, because sensors are placed relative to it.
        PlaceBodySensors(*b);
    }
}

void PhysicsWorld::QuerySync() {
    if (dirty_) {
        Sync();
        return;
    }
    uint64_t seen = ForeignWrites();
    if (seen == querySeen_) return;
    // fullSeen_ stays behind on purpose: the next Sync must still notice these writes and make its
    // full pass.
    querySeen_ = seen;
    for (auto& b : bodies_) {
        SyncBodyPose(*b);
        PlaceBodySensors(*b);
    }
    // Only colliders that have moved before are visited. A static collider's first move is taken
    // up by Sync, which then lists it here.
    for (size_t i = 0; i < movers_.size(); ++i) SyncCollider(*movers_[i]);
}

void PhysicsWorld::PlaceBodySensors(BodyRec& b) {
    for (ColliderRec* r : b.sensors) PlaceStandalone(*r);
}

// ---- wake-ups and pair bookkeeping ---------------------------------------------------------

// Bullet fixes a contact point's friction when the point is made; a resting contact would keep
// the old material for as long as it rests. Recombine them (Bullet's rule: the product).
void PhysicsWorld::RefreshContactMaterials(const void* object) {
    btDispatcher* d = bt_->world->getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        if (m->getBody0() != object && m->getBody1() != object) continue;
        // Friction 0.5 against 0.4 gives 0.2 for each existing point of the contact.
        btScalar f = m->getBody0()->getFriction() * m->getBody1()->getFriction();
        btScalar e = m->getBody0()->getRestitution() * m->getBody1()->getRestitution();
        for (int k = 0; k < m->getNumContacts(); ++k) {
            m->getContactPoint(k).m_combinedFriction = f;
            m->getContactPoint(k).m_combinedRestitution = e;
        }
    }
}

void PhysicsWorld::WakeTouching(uint64_t serial) {
    for (auto& p : pairs_) {
        if (p.key.a != serial && p.key.b != serial) continue;
        // The handle or the record can be null if the other collider is gone or disabled, and a
        // collider without a body has nothing to wake.
        Collider* other = p.key.a == serial ? p.b.get() : p.a.get();
        if (other && other->rec_ && other->rec_->body && other->rec_->body->body)
            other->rec_->body->body->activate(true);
    }
}

void PhysicsWorld::EndPairsOf(uint64_t serial, bool deliver) {
    std::vector<PairState> ended;
    std::vector<bool> removedIsA;
    size_t w = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        PairState& p = pairs_[i];
        if (p.key.a == serial || p.key.b == serial) {
            removedIsA.push_back(p.key.a == serial);
            // Ended pairs leave pairs_ before any exit is delivered, so handlers that disable
            // further colliders do not disturb this loop. The kept ones slide down to w in their
            // old order.
            ended.push_back(std::move(p));
        } else {
            if (w != i) pairs_[w] = std::move(p);
            ++w;
        }
    }
    pairs_.resize(w);
    if (!deliver) return;
    for (size_t i = 0; i < ended.size(); ++i) DeliverExit(ended[i], !removedIsA[i], removedIsA[i]);
}

void PhysicsWorld::SceneUnloading(Scene& s) {
    // Listed first, so that the exits sent below are refused for objects of this scene.
    unloading_.push_back(&s);
    // Disabling erases from colliders_, so the targets are gathered before any is disabled. Bodies
    // follow the same pattern afterwards, when their colliders in this scene are already gone.
    std::vector<Collider*> cs;
    for (auto& r : colliders_)
        if (r->collider->gameObject().scene() == &s) cs.push_back(r->collider);
    for (Collider* c : cs) ColliderDisabled(c);
    std::vector<Rigidbody*> rbs;
    for (auto& b : bodies_)
        if (b->rb->gameObject().scene() == &s) rbs.push_back(b->rb);
    for (Rigidbody* rb : rbs) BodyDisabled(rb);
}

bool PhysicsWorld::Deliverable(const Collider* c) const {
    if (!c || c->destroyed()) return false;
    const GameObject& go = c->gameObject();
    if (go.destroyed() || !go.activeInHierarchy()) return false;
    // The scene pointers are only compared, never followed, so an entry may outlast its scene
    // until Step clears the list.
    return std::find(unloading_.begin(), unloading_.end(), go.scene()) == unloading_.end();
}

ColliderRec* PhysicsWorld::Resolve(const void* object, int childIndex) const {
    auto* o = static_cast<const btCollisionObject*>(object);
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    // A body whose shape is not a compound gives no child number, so -1 falls back to the first
    // child, as does an index out of range.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) return b->children.front();
    return b->children[static_cast<size_t>(childIndex)];
}

// ---- step ---------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    // Refuses NaN as well as zero and negative steps; calculateVelocity below divides by dt.
    if (!(dt > 0)) return;
    unloading_.clear();
    Sync();
    // Runs after Sync, so that newly enabled or rebuilt bodies already exist in Bullet.
    for (auto& b : bodies_) ApplyPushes(*b, dt);
    // Kinematic bodies swept by MovePosition carry what they push; every other move is a jump.
    for (auto& b : bodies_) {
        if (!b->body || !b->builtKinematic) continue;
        const btTransform& now = b->body->getWorldTransform();
        btVector3 lin(0, 0, 0), ang(0, 0, 0);
        // The interpolation transform still holds the pose before the sweep, so a move of 0.1 in a
        // step of 0.02 gives a speed of 5. For a jump the two poses are made equal and the speed
        // stays zero.
        if (b->sweep) btTransformUtil::calculateVelocity(b->body->getInterpolationWorldTransform(), now, dt, lin, ang);
        else b->body->setInterpolationWorldTransform(now);
        b->body->setLinearVelocity(lin);
        b->body->setAngularVelocity(ang);
        b->preStepVelocity = V(lin);
    }
    // Zero substeps makes Bullet advance by exactly dt in one go, without saving up time or
    // interpolating.
    bt_->world->stepSimulation(dt, 0, dt);
    FinishSleeps();
    WriteBack();
    for (auto& b : bodies_)
        if (!b->sensors.empty()) PlaceBodySensors(*b);
    DispatchContacts();
}

}  // namespace engine
