/*
 * Carries the enabled switch, coroutines and delayed calls of a component, with the shared
 * bookkeeping held in EngineCore. Delayed calls are entries in the core's list marked with their
 * owner, and the cancel and query methods find them by scanning that list.
 */
#include "platform/core/Component.h"

#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

// Only the enabled switch is taken over. Owner and slot are not copied, so the new component does
// not claim the source's place in the engine.
Component::Component(const Component& o) : Object(), enabled_(o.enabled_) {}

Component::~Component() {
    // SIZE_MAX marks a component that holds no slot and so has nothing to give back.
    if (slot_ != SIZE_MAX) EngineCore::I().Unregister(this);
}

void Component::enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    EngineCore::I().StartStateChanged();
    // The new value is already stored; on an inactive or dying object it just takes effect without
    // any hook being called here.
    if (!owner_ || !owner_->activeInHierarchy() || destroyPending_) return;
    if (EngineCore::I().batching()) return;  // the batch end enables it
    if (on) {
        // Awake goes first, so that OnEnable can use what it set up.
        EngineCore::CallAwake(this);
        EngineCore::CallOnEnable(this);
    } else {
        EngineCore::CallOnDisable(this);
    }
}

// The base hooks only report to the core that this component has nothing to do in that phase. An
// override that calls its base version makes the same report.
void Component::FixedUpdate() { EngineCore::I().PhaseHookIsEmpty(this, EngineCore::kFixedPhase); }
void Component::Update() { EngineCore::I().PhaseHookIsEmpty(this, EngineCore::kUpdatePhase); }
void Component::LateUpdate() { EngineCore::I().PhaseHookIsEmpty(this, EngineCore::kLatePhase); }

bool Component::isActiveAndEnabled() const {
    return owner_ && enabled_ && owner_->activeInHierarchy() && !destroyPending_;
}

RoutineId Component::StartRoutine(Routine r) {
    // Only the object's state counts: a disabled component on an active object can still start a
    // routine.
    if (!owner_ || !owner_->activeInHierarchy()) {
        // A component torn from its object has no name to give.
        Log::Error("Coroutine couldn't be started because the game object '" + (owner_ ? name() : std::string()) +
                   "' is inactive!");
        return {};
    }
    return Routines::Start(this, std::move(r));
}
void Component::StopRoutine(RoutineId id) { Routines::Stop(id); }
void Component::StopAllRoutines() { Routines::StopAll(this); }

void Component::Invoke(std::function<void()> fn, float delay, std::string name) {
    auto& core = EngineCore::I();
    EngineCore::Delayed d;
    d.life = Life();
    d.owner = this;
    d.fn = std::move(fn);
    // A negative delay counts as zero: at time 10, a delay of 2 is due at 12 and one of -1 at 10.
    d.due = core.time + std::max(0.0f, delay);
    d.name = std::move(name);
    core.delayed.push_back(std::move(d));
}

void Component::InvokeRepeating(std::function<void()> fn, float first, float period, std::string name) {
    auto& core = EngineCore::I();
    EngineCore::Delayed d;
    d.life = Life();
    d.owner = this;
    d.fn = std::move(fn);
    d.due = core.time + std::max(0.0f, first);
    d.period = period;
    // A period of zero or less makes this a single call.
    d.repeat = period > 0;
    d.name = std::move(name);
    core.delayed.push_back(std::move(d));
}

// Entries are marked and not erased, so the list keeps its size and order even when a delayed call
// cancels others.
void Component::CancelInvoke() {
    for (auto& d : EngineCore::I().delayed)
        if (d.owner == this) d.cancelled = true;
}
void Component::CancelInvoke(const std::string& n) {
    for (auto& d : EngineCore::I().delayed)
        if (d.owner == this && d.name == n) d.cancelled = true;
}
// Cancelled entries can still be in the list, so they have to be skipped here.
bool Component::IsInvoking() const {
    for (auto& d : EngineCore::I().delayed)
        if (d.owner == this && !d.cancelled) return true;
    return false;
}
bool Component::IsInvoking(const std::string& n) const {
    for (auto& d : EngineCore::I().delayed)
        if (d.owner == this && !d.cancelled && d.name == n) return true;
    return false;
}

}  // namespace engine
