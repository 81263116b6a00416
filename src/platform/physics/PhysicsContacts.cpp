// Contact pairs after each step: which colliders touch, diffed with the previous step into
// enter/exit events for both sides.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletConv.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

namespace {
// A new pair counts as touching once a point is this close; it keeps touching while Bullet keeps
// any point for it (up to its breaking threshold), so resting contacts do not flicker.
constexpr float kEnterDistance = 0.01f;

Vector3 VelocityOf(const ColliderRec* r) {
    if (r->body) return r->body->preStepVelocity;
    if (r->object && r->mode == ColliderMode::Moving) return V(r->object->getLinearVelocity());
    return {};
}

// The collider's object, and its body's object when that is another one.
void Receivers(const Collider& c, std::vector<Handle<Component>>& out) {
    out.clear();
    auto add = [&](const GameObject& go) {
        for (auto& comp : go.components()) out.emplace_back(comp.get());
    };
    add(c.gameObject());
    Rigidbody* rb = c.attachedRigidbody();
    if (rb && &rb->gameObject() != &c.gameObject()) add(rb->gameObject());
}

template <class F>
void CallEach(const std::vector<Handle<Component>>& comps, const char* hook, F&& f) {
    for (auto& h : comps) {
        Component* comp = h.get();
        if (!comp || !comp->isActiveAndEnabled() || comp->destroyed()) continue;
        EngineCore::Guard(comp, hook, [&] { f(comp); });
    }
}

Collision MakeCollision(const Collider& other, const std::vector<ContactPoint>& contacts, bool flip,
                        const Vector3& relVel) {
    Collision col;
    col.collider = const_cast<Collider*>(&other);
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = &other.gameObject();
    col.transform = &other.transform();
    col.contacts = contacts;
    if (flip)
        for (auto& p : col.contacts) p.normal = -p.normal;
    col.relativeVelocity = relVel;
    return col;
}
}  // namespace

PairState* PhysicsWorld::FindPair(const PairKey& k) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), k, [](const PairState& p, const PairKey& key) { return p.key < key; });
    return it != pairs_.end() && it->key == k ? &*it : nullptr;
}

// Touching pairs of this step, sorted by key. Contacts are only read for pairs that just began.
void PhysicsWorld::GatherContacts(std::vector<PairState>& out) {
    out.clear();
    btDispatcher* d = world()->getDispatcher();
    const int n = d->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderRec* r0 = Resolve(m->getBody0(), first.m_index0);
        ColliderRec* r1 = Resolve(m->getBody1(), first.m_index1);
        if (!r0 || !r1 || r0 == r1) continue;
        bool swap = r1->serial < r0->serial;
        ColliderRec* ra = swap ? r1 : r0;
        ColliderRec* rb = swap ? r0 : r1;
        PairKey key{ra->serial, rb->serial};
        bool trigger = ra->collider->isTrigger_ || rb->collider->isTrigger_;
        // A collision needs a body on one side (the filter guarantees it; stay safe).
        if (!trigger && !ra->body && !rb->body) continue;
        if (!FindPair(key)) {
            float minDist = first.getDistance();
            for (int k = 1; k < points; ++k) minDist = std::min(minDist, m->getContactPoint(k).getDistance());
            if (minDist > kEnterDistance) continue;
        }
        out.emplace_back();
        PairState& ps = out.back();
        ps.key = key;
        ps.a = ra->handle;
        ps.b = rb->handle;
        ps.trigger = trigger;
        ps.relativeVelocity = VelocityOf(rb) - VelocityOf(ra);
        if (FindPair(key)) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            ContactPoint cp;
            cp.point = V((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body1 towards body0; ours from b towards a.
            Vector3 nrm = V(p.m_normalWorldOnB);
            cp.normal = swap ? -nrm : nrm;
            cp.separation = p.getDistance();
            ps.contacts.push_back(cp);
        }
    }
    // One entry per pair (a pair may have several manifolds); keep the first's data, add contacts.
    std::stable_sort(out.begin(), out.end(), [](const PairState& x, const PairState& y) { return x.key < y.key; });
    size_t w = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (w > 0 && out[w - 1].key == out[i].key) {
            auto& c = out[w - 1].contacts;
            c.insert(c.end(), out[i].contacts.begin(), out[i].contacts.end());
            continue;
        }
        if (w != i) out[w] = std::move(out[i]);
        ++w;
    }
    out.resize(w);
}

void PhysicsWorld::DispatchContacts() {
    GatherContacts(gathered_);
    std::vector<PairState> exits, enters;
    // Both lists are sorted: one merge pass finds what ended and what began.
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < gathered_.size()) {
        if (j == gathered_.size() || (i < pairs_.size() && pairs_[i].key < gathered_[j].key)) {
            exits.push_back(std::move(pairs_[i++]));
        } else if (i == pairs_.size() || gathered_[j].key < pairs_[i].key) {
            enters.push_back(gathered_[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    // The new set is current before any handler runs, so removals during dispatch end the right pairs.
    std::swap(pairs_, gathered_);
    if (exits.empty() && enters.empty()) return;
    for (auto& p : exits) DeliverExit(p, true, true);
    for (auto& p : enters) {
        if (!FindPair(p.key)) continue;  // ended by an earlier handler
        DeliverEnter(p);
    }
}

void PhysicsWorld::DeliverEnter(const PairState& p) {
    std::vector<Handle<Component>> comps;
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) return;
    if (p.trigger) {
        if (Deliverable(a)) {
            Receivers(*a, comps);
            CallEach(comps, "OnTriggerEnter", [&](Component* c) { if (Collider* o = p.b.get()) c->OnTriggerEnter(*o); });
        }
        if (Deliverable(p.b.get()) && p.a.get()) {
            Receivers(*p.b.get(), comps);
            CallEach(comps, "OnTriggerEnter", [&](Component* c) { if (Collider* o = p.a.get()) c->OnTriggerEnter(*o); });
        }
        return;
    }
    if (Deliverable(a)) {
        Collision ca = MakeCollision(*b, p.contacts, false, p.relativeVelocity);
        Receivers(*a, comps);
        CallEach(comps, "OnCollisionEnter", [&](Component* c) { if (p.b.get()) c->OnCollisionEnter(ca); });
    }
    if (Deliverable(p.b.get()) && p.a.get()) {
        Collision cb = MakeCollision(*p.a.get(), p.contacts, true, -p.relativeVelocity);
        Receivers(*p.b.get(), comps);
        CallEach(comps, "OnCollisionEnter", [&](Component* c) { if (p.a.get()) c->OnCollisionEnter(cb); });
    }
}

void PhysicsWorld::DeliverExit(const PairState& p, bool toA, bool toB) {
    std::vector<Handle<Component>> comps;
    static const std::vector<ContactPoint> none;
    auto deliver = [&](const Handle<Collider>& self, const Handle<Collider>& other, bool flip) {
        Collider* s = self.get();
        Collider* o = other.get();
        if (!o || !Deliverable(s)) return;
        Receivers(*s, comps);
        if (p.trigger) {
            CallEach(comps, "OnTriggerExit", [&](Component* c) { if (Collider* oo = other.get()) c->OnTriggerExit(*oo); });
        } else {
            Collision col = MakeCollision(*o, none, flip, flip ? -p.relativeVelocity : p.relativeVelocity);
            CallEach(comps, "OnCollisionExit", [&](Component* c) { if (other.get()) c->OnCollisionExit(col); });
        }
    };
    if (toA) deliver(p.a, p.b, false);
    if (toB) deliver(p.b, p.a, true);
}

}  // namespace engine
