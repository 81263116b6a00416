/*
 * Keeps the component lists, lifecycle flags, destroy queues and delayed calls that the frame loop
 * works from. Register appends a component to the lists; leaving one only puts nullptr in its
 * slot, and Compact closes the gaps later, so a pass under way keeps its indices. Destroying
 * normally has two stages: QueueDestroy marks and queues, then FlushDestroys calls the last hooks,
 * unregisters and releases. Component hooks run through a guard that logs exceptions.
 */
#include "platform/core/EngineCore.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace engine {

EngineCore& EngineCore::I() {
    static EngineCore core;
    return core;
}

// A null what stands for an exception not derived from std::exception; the line then leaves out
// the object's name. A null component is logged as "?".
void EngineCore::LogHookFailure(Component* c, const char* hook, const char* what) {
    if (what)
        Log::Error(std::string(c ? c->TypeName() : "?") + "." + hook + (c ? " on '" + c->name() + "'" : std::string()) +
                   " failed: " + what);
    else Log::Error(std::string(c ? c->TypeName() : "?") + "." + hook + " failed");
}

void EngineCore::Guard(Component* c, const char* hook, const std::function<void()>& f) { GuardCall(c, hook, f); }

void EngineCore::CallAwake(Component* c) {
    if (c->awoken_) return;
    // Set before the hook runs, so an Awake that leads back here is not run twice, and one that
    // throws is not tried again. The other lifecycle flags follow the same order.
    c->awoken_ = true;
    I().StartStateChanged();
    Guard(c, "Awake", [&] { c->Awake(); });
}
void EngineCore::CallOnEnable(Component* c) {
    // A component waiting for destruction is no longer enabled. CallOnDisable has no such test,
    // since the destroy path marks the component first and still owes it OnDisable.
    if (c->enabledCalled_ || c->destroyPending_) return;
    c->enabledCalled_ = true;
    Guard(c, "OnEnable", [&] { c->OnEnable(); });
}
void EngineCore::CallOnDisable(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
}
void EngineCore::CallStart(Component* c) {
    if (c->started_) return;
    c->started_ = true;
    I().StartStateChanged();
    Guard(c, "Start", [&] { c->Start(); });
}
void EngineCore::CallOnDestroy(Component* c) {
    // A component that never had Awake gets no OnDestroy either.
    if (!c->awoken_) return;
    Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
}

// The component must be fully constructed: typeid and dynamic_cast would see only the base type
// from inside a base constructor. Appending keeps each list in creation order.
void EngineCore::Register(Component* c) {
    c->order_ = nextOrder++;
    c->slot_ = components.size();
    components.push_back(c);
    const std::type_index type(typeid(*c));
    for (int p = 0; p < kPhaseCount; ++p) {
        if (idleTypes_[p].count(type)) continue;
        c->phaseSlot_[p] = phases[p].size();
        phases[p].push_back(c);
    }
    pendingStart.push_back(c);
    StartStateChanged();
    if (dynamic_cast<Camera*>(c)) {
        c->camera_ = true;
        ++cameraEpoch;
    }
}

// The first report for a type also removes its other components from the phase; later reports
// remove just the caller. This can happen in the middle of a pass over the same list, which is why
// slots are emptied and not erased.
void EngineCore::PhaseHookIsEmpty(Component* c, int p) {
    LeavePhase(c, p);
    const std::type_index type(typeid(*c));
    if (!idleTypes_[p].insert(type).second) return;
    for (Component* o : phases[p])
        if (o && std::type_index(typeid(*o)) == type) LeavePhase(o, p);
}

void EngineCore::LeavePhase(Component* c, int p) {
    auto& list = phases[p];
    const size_t slot = c->phaseSlot_[p];
    // SIZE_MAX, meaning not in the list, fails the size test. Comparing the pointer as well keeps
    // an outdated slot from removing another component.
    if (slot < list.size() && list[slot] == c) {
        list[slot] = nullptr;
        holes_ = true;
    }
    c->phaseSlot_[p] = SIZE_MAX;
}

void EngineCore::Unregister(Component* c) {
    if (c->slot_ < components.size() && components[c->slot_] == c) components[c->slot_] = nullptr;
    c->slot_ = SIZE_MAX;
    for (int p = 0; p < kPhaseCount; ++p) LeavePhase(c, p);
    holes_ = true;
    if (c->camera_) {
        c->camera_ = false;
        ++cameraEpoch;
    }
    StartStateChanged();
    // No slot is stored for these two lists, so they have to be searched.
    auto it = std::find(pendingStart.begin(), pendingStart.end(), c);
    if (it != pendingStart.end()) *it = nullptr;
    auto d = std::find(deferred_.begin(), deferred_.end(), c);
    if (d != deferred_.end()) *d = nullptr;
}

// Moves the remaining components forward without changing their order: A, null, B becomes A, B,
// and B's slot goes from 2 to 1. The stored slots must be rewritten along with the move, because
// LeavePhase and Unregister find their entries by them. Must not run during a pass over these
// lists.
void EngineCore::Compact() {
    if (!holes_) return;
    holes_ = false;
    for (int p = 0; p < kPhaseCount; ++p) {
        auto& list = phases[p];
        size_t k = 0;
        for (Component* c : list)
            if (c) {
                c->phaseSlot_[p] = k;
                list[k++] = c;
            }
        list.resize(k);
    }
    size_t w = 0;
    for (size_t r = 0; r < components.size(); ++r) {
        Component* c = components[r];
        if (!c) continue;
        c->slot_ = w;
        components[w++] = c;
    }
    components.resize(w);
    pendingStart.erase(std::remove(pendingStart.begin(), pendingStart.end(), nullptr), pendingStart.end());
}

void EngineCore::BeginBatch() { ++batchDepth_; }

void EngineCore::EndBatch() {
    // Batches nest: only the outermost EndBatch activates what was deferred.
    if (--batchDepth_ > 0) return;
    // Awake everything first, so components can find each other, then enable in the same order.
    auto list = std::move(deferred_);
    deferred_.clear();
    // Activity is looked up again for each component, as an earlier hook may have deactivated its
    // object.
    for (Component* c : list)
        if (c && c->gameObject().activeInHierarchy()) CallAwake(c);
    for (Component* c : list)
        if (c && c->enabled() && c->gameObject().activeInHierarchy()) CallOnEnable(c);
}

void EngineCore::RunPendingStarts() {
    // If a pass at epoch 7 changes nothing, 7 is recorded as settled and later calls return here
    // until something raises the epoch. CallStart raises it too, so a pass that started a
    // component is followed by another full one.
    if (pendingStart.empty() || startsSettledAt_ == startEpoch_) return;
    const uint64_t before = startEpoch_;
    // Components created by a Start wait for the next pass.
    auto list = std::move(pendingStart);
    pendingStart.clear();
    for (Component* c : list) {
        if (!c || c->destroyPending_) continue;
        if (c->isActiveAndEnabled() && c->awoken_) CallStart(c);
        else if (!c->started_) pendingStart.push_back(c);
    }
    // Nothing started or changed during the pass: the same list would come back until something does.
    if (startEpoch_ == before) startsSettledAt_ = startEpoch_;
}

// Marks the whole subtree at once, so destroyed() is true for its components before they are gone.
// Only the top object is queued, because DestroyObjectNow takes the children with it.
void EngineCore::QueueDestroy(GameObject* go) {
    if (!go || go->destroyPending_) return;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyPending_ = true;
        for (auto& c : g->components_) c->destroyPending_ = true;
        StartStateChanged();
        for (auto* ch : g->transform().children()) stack.push_back(&ch->gameObject());
    }
    destroyObjects_.push_back(go);
}

void EngineCore::QueueDestroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    StartStateChanged();
    destroyComponents_.push_back(c);
}

void EngineCore::DestroyComponentNow(Component* c) {
    if (!destroyComponents_.empty()) std::erase(destroyComponents_, c);
    GameObject& go = c->gameObject();
    CallOnDisable(c);
    CallOnDestroy(c);
    Routines::StopAll(c);
    // Has to come before the erase below, which gives up the owner's pointer; c must not be used
    // after that.
    Unregister(c);
    auto& v = go.components_;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == c) {
            v.erase(it);
            break;
        }
}

void EngineCore::DestroyObjectNow(GameObject* go) {
    // Whatever is still queued for this object must not outlive it.
    if (!destroyObjects_.empty()) std::erase(destroyObjects_, go);
    if (!destroyComponents_.empty())
        for (auto& c : go->components_) std::erase(destroyComponents_, c.get());
    // Children go first (a copy: destroying detaches them).
    auto kids = go->transform().children();
    for (auto* ch : kids) DestroyObjectNow(&ch->gameObject());
    // Two passes, so every component of the object has had OnDisable before the first OnDestroy,
    // and no OnDestroy handler meets a sibling that is still enabled.
    for (auto& c : go->components_) {
        c->destroyPending_ = true;
        CallOnDisable(c.get());
    }
    for (auto& c : go->components_) {
        CallOnDestroy(c.get());
        Routines::StopAll(c.get());
        Unregister(c.get());
    }
    go->transform().DetachFromParent();
    Scene* s = go->scene_;
    if (s) {
        auto& objs = s->objects_;
        for (auto it = objs.begin(); it != objs.end(); ++it)
            if (it->get() == go) {
                // Holding the object here delays its destructor until the erase is complete, so
                // the scene's list is not being changed while it runs.
                auto keep = std::move(*it);  // freed at the end of this scope
                objs.erase(it);
                return;
            }
    }
}

void EngineCore::FlushDestroys() {
    // One at a time from the queues: destroying an object takes its children and their queued
    // entries with it, and OnDestroy handlers may queue more (bounded, in case they never stop).
    for (int guard = 0; guard < 100000 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++guard) {
        // Queued components are served before objects on each turn, including those queued by a
        // handler on the turn before.
        if (!destroyComponents_.empty()) {
            Component* c = destroyComponents_.front();
            destroyComponents_.erase(destroyComponents_.begin());
            // Components whose object is going anyway go with it.
            if (!c->gameObject().destroyPending_) DestroyComponentNow(c);
            continue;
        }
        GameObject* go = destroyObjects_.front();
        destroyObjects_.erase(destroyObjects_.begin());
        DestroyObjectNow(go);
    }
}

void EngineCore::RunDelayed() {
    // Index loop: callbacks may add new delayed calls.
    const size_t n = delayed.size();
    // Calls added by a callback lie beyond n and wait for the next run. The second test covers a
    // callback that shrinks the list.
    for (size_t i = 0; i < n && i < delayed.size(); ++i) {
        Delayed& d = delayed[i];
        if (d.cancelled) continue;
        // The lifetime is tested first, so the owner is not read once its life has expired. An
        // empty weak_ptr also counts as expired, so an entry needs a life to run at all.
        if (d.life.expired() || (d.owner && d.owner->destroyed())) {
            d.cancelled = true;
            continue;
        }
        // Frame times are float sums: a call due at 0.1 s fires on the frame that reaches 0.1.
        if (time + 1e-5 < d.due) continue;
        auto fn = d.fn;  // the vector may grow inside fn
        Component* owner = d.owner;
        // The entry is updated before fn runs, because d may dangle once the vector grows. The
        // next due time counts from the last one, so late frames cause no drift: due at 0.1 with
        // period 0.1, a call made at 0.35 moves to 0.2 and fires again next frame. A repeat with
        // no positive period runs once.
        if (d.repeat && d.period > 0) {
            delayed[i].due += delayed[i].period;
        } else {
            delayed[i].cancelled = true;
        }
        Guard(owner, "Invoke", [&] { fn(); });
    }
    delayed.erase(std::remove_if(delayed.begin(), delayed.end(), [](const Delayed& d) { return d.cancelled; }),
                  delayed.end());
}

// Clears raw pointers without calling hooks or freeing objects, so scenes should be unloaded
// first. The creation counter, the epochs and the known idle types carry on.
void EngineCore::Reset() {
    delayed.clear();
    components.clear();
    for (auto& list : phases) list.clear();
    pendingStart.clear();
    // startEpoch_ is not reset, so the settled mark goes to a value it will not reach in practice;
    // otherwise the next pass could be skipped.
    startsSettledAt_ = UINT64_MAX;
    holes_ = false;
    deferred_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    batchDepth_ = 0;
    time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = 0;
    fixedDeltaTime = 0.02;
    timeScale = 1.0;
    frameCount = 0;
    inFixed = false;
    ticks = 0;
    realtimeStart = -1;
}

}  // namespace engine
