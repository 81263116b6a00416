// Rigid bodies in the Bullet world: building, settings, pushes, poses.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletConv.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

// Keeps the Bullet side of each Rigidbody: creates and destroys the btRigidBody held in a BodyRec,
// feeds it settings, pushes and poses, and reads the results back. RebuildBody takes the old body
// down through TakeDownBody and RemoveBodyObject, builds a new one from the collider parts and
// configures it with ApplyBodySettings. ApplyPushes prepares a body for a step; WriteBack and
// FinishSleeps belong after it. The seenStamp field ties these together: it holds the transform
// stamp the body last agreed with, so SyncBodyPose can tell a move by hand from a write made by
// the physics.
void PhysicsWorld::RemoveBodyObject(BodyRec& b) {
    if (b.body) {
        // Undoes the ignore entries RebuildBody made. Bullet keeps them as plain pointers, so this
        // has to come before the delete, or a surviving collider object would still point at the
        // dead body.
        for (auto& r : colliders_)
            if (r->body == &b && r->object) {
                r->object->setIgnoreCollisionCheck(b.body, false);
                b.body->setIgnoreCollisionCheck(r->object, false);
            }
        world()->removeRigidBody(b.body);
        delete b.body;
        b.body = nullptr;
    }
    // The compound and the empty shape are owned here and go after the body that used them.
    // b.shape is an alias, perhaps of a part's own shape, so it is cleared and not deleted.
    delete b.compound;
    b.compound = nullptr;
    b.shape = nullptr;
    delete b.empty;
    b.empty = nullptr;
    b.children.clear();
    for (ColliderRec* p : b.parts) p->childIndex = -1;
}

// Saves velocities and sleep in the Rigidbody before the body goes, so RebuildBody can hand them
// to the next one. The sleep flag is set but not cleared here, which keeps a request made earlier.
void PhysicsWorld::TakeDownBody(BodyRec& b) {
    if (b.body) {
        Rigidbody* rb = b.rb;
        rb->velocity_ = V(b.body->getLinearVelocity());
        rb->angularVelocity_ = V(b.body->getAngularVelocity());
        if (b.body->getActivationState() == ISLAND_SLEEPING) rb->sleepRequested_ = true;
    }
    RemoveBodyObject(b);
}

void PhysicsWorld::RebuildBody(BodyRec& b) {
    Rigidbody* rb = b.rb;
    TakeDownBody(b);
    // Serial order makes the result independent of the order in which parts were attached. This
    // matters most for the first child, whose friction and bounciness ApplyBodySettings uses for
    // the whole body.
    std::sort(b.parts.begin(), b.parts.end(), [](ColliderRec* x, ColliderRec* y) { return x->serial < y->serial; });
    const Transform& t = rb->transform();
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    for (ColliderRec* p : b.parts) {
        if (!p->shape) continue;
        BodyLocalPose(*p);
        // Matches the child number in the compound, as children are added below in this same
        // order. With three parts and no shape on the second, the indices are 0, -1 and 1.
        p->childIndex = static_cast<int>(b.children.size());
        b.children.push_back(p);
    }
    if (b.children.size() == 1 && Near(b.children[0]->localPos, Vector3{}) &&
        Near(b.children[0]->localRot, Quaternion::identity())) {
        b.shape = b.children[0]->shape;  // one centred part: no compound needed
    } else if (!b.children.empty()) {
        b.compound = new btCompoundShape(true, static_cast<int>(b.children.size()));
        for (ColliderRec* p : b.children) b.compound->addChildShape(B(p->localPos, p->localRot), p->shape);
        b.shape = b.compound;
    } else {
        // A Bullet body wants a shape even without colliders. The mask of 0 below keeps such a
        // body from touching things while it can still move.
        b.shape = b.empty = new btEmptyShape();
    }
    btCollisionShape* shape = b.shape;
    const bool kin = rb->isKinematic_;
    btRigidBody::btRigidBodyConstructionInfo ci(kin ? 0.0f : rb->mass_, nullptr, shape);
    b.body = new btRigidBody(ci);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyObject);
    b.body->setWorldTransform(B(pos, rot));
    b.body->setInterpolationWorldTransform(B(pos, rot));
    if (kin) SetKinematicFlags(b.body, false);
    int group = kin ? kKinematic : kDynamic;
    int mask = b.children.empty() ? 0 : (kin ? kSolidMask : kDynamicMask);
    world()->addRigidBody(b.body, group, mask);
    // Set before ApplyBodySettings, which branches on it to give mass, inertia and gravity to
    // dynamic bodies alone.
    b.builtKinematic = kin;
    ApplyBodySettings(b);
    if (!kin) {
        b.body->setLinearVelocity(B(rb->velocity_));
        b.body->setAngularVelocity(rb->freezeRotation_ ? btVector3(0, 0, 0) : B(rb->angularVelocity_));
        if (rb->sleepRequested_) {
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            b.body->setActivationState(ISLAND_SLEEPING);
        }
    }
    // The request is used up; left set, it would put the body to sleep again at the next rebuild
    // even if it had been woken since.
    rb->sleepRequested_ = false;
    b.sweep = false;
    b.seenStamp = t.hierarchyStamp();
    b.structureDirty = false;
    // A collider of this body that also has a collision object of its own must not collide with
    // the body. The entry is made on both sides, and RemoveBodyObject takes both back.
    for (auto& r : colliders_)
        if (r->body == &b && r->object) {
            r->object->setIgnoreCollisionCheck(b.body, true);
            b.body->setIgnoreCollisionCheck(r->object, true);
        }
}

void PhysicsWorld::ApplyBodySettings(BodyRec& b) {
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body;
    if (!b.builtKinematic) {
        // Zero inertia means to Bullet that torque has no effect, which is what a frozen rotation
        // needs. A body without children has no shape to compute from, so it gets a tenth of its
        // mass on each axis: mass 10 gives (1, 1, 1).
        btVector3 inertia(0, 0, 0);
        if (!rb->freezeRotation_) {
            if (!b.children.empty()) b.shape->calculateLocalInertia(rb->mass_, inertia);
            else inertia = btVector3(1, 1, 1) * (0.1f * rb->mass_);
        }
        body->setMassProps(rb->mass_, inertia);
        body->updateInertiaTensor();
        body->setAngularFactor(rb->freezeRotation_ ? 0.0f : 1.0f);
        if (rb->freezeRotation_) body->setAngularVelocity(btVector3(0, 0, 0));
        if (rb->useGravity_) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(B(gravity_));
        } else {
            // Both lines are needed: the flag keeps the world from handing its gravity to this
            // body again, and the zero removes what the body already has.
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
        // Bullet's default thresholds would put slow sliders to sleep mid-slide.
        body->setSleepingThresholds(0.1f, 0.1f);
    }
    // Drag is ours (see ApplyPushes); Bullet's damping law differs.
    body->setDamping(0, 0);
    const Collider* first = b.children.empty() ? nullptr : b.children.front()->collider;
    body->setFriction(first ? first->dynamicFriction_ : 0.6f);
    body->setRestitution(first ? first->bounciness_ : 0.0f);
    body->setRollingFriction(0);
    body->setSpinningFriction(0);
    if (rb->ccd_ == CollisionDetectionMode::Continuous && !b.children.empty()) {
        btVector3 lo, hi;
        b.shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = (hi - lo) * 0.5f;
        // The thinnest half extent sets the scale, since a fast body tunnels most easily along it.
        // A box of 1 x 2 x 4 gives r = 0.5, so sweeping starts above 0.25 of motion in one step,
        // with a sphere of radius 0.2.
        float r = std::fmin(ext.x(), std::fmin(ext.y(), ext.z()));
        body->setCcdMotionThreshold(r * 0.5f);
        body->setCcdSweptSphereRadius(r * 0.4f);
    } else {
        body->setCcdMotionThreshold(0);
    }
    if (b.materialDirty) RefreshContactMaterials(body);
    for (ColliderRec* p : b.children) p->builtMaterial = p->collider->materialVersion_;
    b.builtSettings = rb->settingsVersion_;
    b.materialDirty = false;
}

// The transform was moved by hand since the body last saw it: the body goes there.
void PhysicsWorld::SyncBodyPose(BodyRec& b) {
    if (!b.body) return;
    const Transform& tr = b.rb->transform();
    uint64_t hs = tr.hierarchyStamp();
    if (hs == b.seenStamp) return;
    b.seenStamp = hs;
    Vector3 pos = tr.position();
    Quaternion rot = tr.rotation();
    btTransform t = B(pos, rot);
    b.body->setWorldTransform(t);
    // With both poses equal this is a jump, not a motion from the old place.
    b.body->setInterpolationWorldTransform(t);
    b.sweep = false;
    if (!b.builtKinematic) b.body->activate(true);
    else
        for (ColliderRec* p : b.children) WakeTouching(p->serial);
}

void PhysicsWorld::ApplyPushes(BodyRec& b, float dt) {
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body;
    b.moveWritten = b.rotationWritten = b.sweep = false;
    if (!body) return;
    if (rb->hasMove_ || rb->hasMoveRotation_) {
        btTransform t = body->getWorldTransform();
        if (rb->hasMove_) t.setOrigin(B(rb->movePosition_));
        if (rb->hasMoveRotation_) t.setRotation(B(rb->moveRotation_));
        body->setWorldTransform(t);
        if (b.builtKinematic) {
            b.sweep = true;  // from the interpolation pose (where the last step left it) to here
        } else {
            body->setInterpolationWorldTransform(t);
            body->activate(true);
        }
        b.moveWritten = true;
        b.rotationWritten = rb->hasMoveRotation_;
        rb->hasMove_ = rb->hasMoveRotation_ = false;
    }
    auto clear = [rb] {
        rb->pushForce_ = rb->pushAcceleration_ = rb->pushImpulse_ = rb->pushVelocityChange_ = Vector3{};
        rb->torqueForce_ = rb->torqueAcceleration_ = rb->torqueImpulse_ = rb->torqueVelocityChange_ = Vector3{};
        rb->hasPush_ = false;
    };
    if (b.builtKinematic) {
        clear();  // kinematic bodies ignore pushes
        return;
    }
    btVector3 v = body->getLinearVelocity();
    btVector3 w = body->getAngularVelocity();
    if (rb->hasPush_) {
        const float m = rb->mass_;
        // Forces and accelerations act over dt, impulses and velocity changes at once; the first
        // and third are divided by mass. With m = 2 and dt = 0.02, a value of 10 adds 0.1 as
        // force, 0.2 as acceleration, 5 as impulse and 10 as velocity change.
        Vector3 dv = rb->pushVelocityChange_ + rb->pushImpulse_ / m + rb->pushForce_ * (dt / m) + rb->pushAcceleration_ * dt;
        v += B(dv);
        if (!rb->freezeRotation_) {
            w += body->getInvInertiaTensorWorld() * B(rb->torqueImpulse_ + rb->torqueForce_ * dt);
            w += B(rb->torqueVelocityChange_ + rb->torqueAcceleration_ * dt);
        }
        clear();
        body->activate(true);
    }
    if (body->isActive()) {
        // The clamp stops strong drag from reversing the motion: drag 1 at dt 0.02 keeps 0.98 of
        // the speed, while drag 60 would give -0.2 and stops the body instead.
        if (rb->drag_ > 0) v *= std::fmax(0.0f, 1.0f - rb->drag_ * dt);
        if (rb->angularDrag_ > 0) w *= std::fmax(0.0f, 1.0f - rb->angularDrag_ * dt);
    }
    body->setLinearVelocity(v);
    body->setAngularVelocity(w);
    // Contact events take their relative velocity from this, because after the step the solver has
    // already changed the body's velocity.
    b.preStepVelocity = V(v);
}

void PhysicsWorld::WriteBack() {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.body) continue;
        Transform& tr = b.rb->transform();
        if (b.builtKinematic) {
            if (!b.moveWritten) continue;
        } else if (!b.body->isActive() && !b.moveWritten) {
            continue;
        }
        const btTransform& t = b.body->getWorldTransform();
        if (b.builtKinematic) {
            // An ordinary write, so objects parented to a swept platform follow it.
            tr.SetPositionAndRotation(V(t.getOrigin()), Q(t.getRotation()));
            b.seenStamp = tr.hierarchyStamp();
            continue;
        }
        // A frozen body keeps the exact rotation it was given (no round trip through a matrix).
        Quaternion q = b.rb->freezeRotation_ && !b.builtKinematic && !b.rotationWritten ? tr.rotation()
                                                                                      : Q(t.getRotation());
        tr.SetWorldPoseSilently(V(t.getOrigin()), q);
        // Without taking over the new stamp, the next SyncBodyPose would see this write as a move
        // by hand and wake the body.
        b.seenStamp = tr.hierarchyStamp();
    }
}

// ---- component access -----------------------------------------------------------------------

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
    return rb.rec_ && rb.rec_->body ? V(rb.rec_->body->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::BodyVelocity(Rigidbody& rb, const Vector3& v) {
    btRigidBody* body = rb.rec_ ? rb.rec_->body : nullptr;
    if (!body) return;
    body->setLinearVelocity(B(v));
    // Writing zero leaves a sleeping body asleep; another value has to wake it, or the velocity
    // would have no effect.
    if (v != Vector3{} && !rb.rec_->builtKinematic) body->activate(true);
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
    return rb.rec_ && rb.rec_->body ? V(rb.rec_->body->getAngularVelocity()) : rb.angularVelocity_;
}

void PhysicsWorld::BodyAngularVelocity(Rigidbody& rb, const Vector3& w) {
    btRigidBody* body = rb.rec_ ? rb.rec_->body : nullptr;
    if (!body || rb.rec_->builtKinematic) return;
    if (rb.freezeRotation_) {
        body->setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    body->setAngularVelocity(B(w));
    if (w != Vector3{}) body->activate(true);
}

void PhysicsWorld::BodyTeleport(Rigidbody& rb) {
    if (rb.rec_) SyncBodyPose(*rb.rec_);
}

void PhysicsWorld::BodySleep(Rigidbody& rb) {
    btRigidBody* body = rb.rec_ ? rb.rec_->body : nullptr;
    if (!body) {
        // No body exists yet, so the request waits in the Rigidbody until RebuildBody carries it
        // out.
        rb.sleepRequested_ = true;
        rb.velocity_ = rb.angularVelocity_ = Vector3{};
        return;
    }
    if (rb.rec_->builtKinematic) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    if (body->getActivationState() == ISLAND_SLEEPING) return;
    // A body put to sleep as it lands must still report what it landed on: it stays awake but
    // pinned through the coming step (contacts are found), and sleeps right after it.
    body->setLinearFactor(btVector3(0, 0, 0));
    body->setAngularFactor(0.0f);
    rb.rec_->sleepAfterStep = true;
}

void PhysicsWorld::FinishSleeps() {
    for (auto& b : bodies_) {
        if (!b->sleepAfterStep) continue;
        b->sleepAfterStep = false;
        if (!b->body) continue;
        // The pins set by BodySleep come off before the checks below, so a body that was given a
        // new velocity can move freely again.
        b->body->setLinearFactor(btVector3(1, 1, 1));
        b->body->setAngularFactor(b->rb->freezeRotation_ ? 0.0f : 1.0f);
        // A velocity written after Sleep() woke it again.
        if (!b->body->getLinearVelocity().fuzzyZero()) continue;
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->setActivationState(ISLAND_SLEEPING);
    }
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
    btRigidBody* body = rb.rec_ ? rb.rec_->body : nullptr;
    if (!body) return rb.sleepRequested_;
    // A pending sleep already counts as sleeping, although Bullet still has the body awake for the
    // coming step.
    if (rb.rec_->sleepAfterStep) return true;
    return body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::BodyWake(Rigidbody& rb) {
    if (!rb.rec_ || !rb.rec_->body) return;
    // Cancels a pending sleep and lifts its pins; otherwise FinishSleeps could still put the body
    // to sleep after the step.
    if (rb.rec_->sleepAfterStep) {
        rb.rec_->sleepAfterStep = false;
        rb.rec_->body->setLinearFactor(btVector3(1, 1, 1));
        rb.rec_->body->setAngularFactor(rb.freezeRotation_ ? 0.0f : 1.0f);
    }
    rb.rec_->body->activate(true);
}

Bounds PhysicsWorld::ColliderBounds(const Collider& c) {
    if (!c.rec_) return Bounds(c.transform().position(), Vector3{});
    QuerySync();
    // The record is read again because the check above was made before QuerySync ran.
    ColliderRec* r = c.rec_;
    if (!r || !r->shape) return Bounds(c.transform().position(), Vector3{});
    btTransform t;
    // A part has no world pose of its own, so it is derived from the body: a body at (5, 0, 0)
    // without rotation and a local offset of (0, 1, 0) put the shape at (5, 1, 0).
    if (r->mode == ColliderMode::Part && r->body && r->body->body)
        t = r->body->body->getWorldTransform() * B(r->localPos, r->localRot);
    else if (r->object)
        t = r->object->getWorldTransform();
    else
        t = B(c.transform().position(), c.transform().rotation());
    btVector3 lo, hi;
    r->shape->getAabb(t, lo, hi);
    return Bounds::FromMinMax(V(lo), V(hi));
}

}  // namespace engine
