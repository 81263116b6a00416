/*
 * Schedules coroutines by keeping one entry for each started routine and resuming it in the engine
 * phase its wait belongs to. While a routine runs, a shared current-entry pointer names it; an
 * awaited wait reaches Suspend, which records the handle and the condition in that entry. Each
 * phase then resumes the entries whose condition holds. Stopping only marks an entry dead and
 * destroys its coroutine, and the entry itself is removed at the end of a resume pass or by Clear.
 * Nothing here is locked, so all calls belong on one thread.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"

namespace engine {
namespace detail {

// Bookkeeping for one started routine. root is the outermost coroutine, owned here and destroyed
// by Kill; current is the innermost suspended one, which differs from root while a nested routine
// waits.
struct RoutineEntry {
    uint64_t id = 0;
    Component* owner = nullptr;
    // Observes the owner's lifetime without extending it, so ResumeEntry can test it before
    // touching the raw owner pointer.
    std::weak_ptr<void> life;
    std::coroutine_handle<Routine::promise_type> root;
    std::coroutine_handle<> current;
    WaitKind kind = WaitKind::Running;
    double until = 0;
    int suspendFrame = 0;
    std::function<bool()> pred;
    bool dead = false;
};

namespace {
std::vector<std::unique_ptr<RoutineEntry>>& Entries() {
    static std::vector<std::unique_ptr<RoutineEntry>> v;
    return v;
}
RoutineEntry*& Current() {
    static RoutineEntry* c = nullptr;
    return c;
}
uint64_t& NextId() {
    static uint64_t n = 0;
    return n;
}

void Kill(RoutineEntry& e) {
    if (e.dead) return;
    // Set before the frame is destroyed, because destructors inside it may call back into the
    // scheduler; a second Kill then returns at once. The entry is not erased here since callers
    // are iterating over the list.
    e.dead = true;
    if (e.root) {
        // Destroying the root frame destroys nested routines held in it.
        auto r = e.root;
        e.root = {};
        r.destroy();
    }
}

void ResumeEntry(RoutineEntry& e) {
    if (e.dead) return;
    // expired() comes first: once the owner is gone, calling destroyed() through the raw pointer
    // would be invalid.
    if (e.life.expired() || (e.owner && e.owner->destroyed())) {
        Kill(e);
        return;
    }
    // Saved and restored because a running routine may start another, and the outer one must still
    // be current when it reaches its own wait.
    RoutineEntry* prev = Current();
    Current() = &e;
    // No phase selects Running, so the entry is resumed again only if Suspend records a new wait.
    e.kind = WaitKind::Running;
    auto h = e.current;
    h.resume();
    Current() = prev;
    if (!e.dead && e.root && e.root.done()) Kill(e);
}

template <class Pred>
void ResumeWhere(Pred ready) {
    auto& v = Entries();
    // The count is taken up front, so routines started during this pass are not visited in it.
    // Each entry is visited once, so a loop awaiting FixedStep advances one step per pass.
    const size_t n = v.size();
    for (size_t i = 0; i < n && i < v.size(); ++i) {
        // Entries are held by unique_ptr, so this pointer stays valid when a started routine makes
        // the vector grow.
        RoutineEntry* e = v[i].get();
        if (!e->dead && ready(*e)) ResumeEntry(*e);
    }
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& p) { return p->dead; }), v.end());
}
}  // namespace

RoutineEntry* CurrentEntry() { return Current(); }

void Suspend(std::coroutine_handle<> h, WaitKind kind, double until, std::function<bool()> pred) {
    RoutineEntry* e = Current();
    if (!e) return;  // awaited outside a started routine: nothing will resume it
    // h may belong to a nested routine; resuming it directly continues at the innermost wait, and
    // its completion hands control back to the parent.
    e->current = h;
    e->kind = kind;
    e->until = until;
    e->pred = std::move(pred);
    e->suspendFrame = EngineCore::I().frameCount;
}

}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing gives access to the active exception for logging. It goes no further: the
        // coroutine counts as finished, and a parent awaiting it continues.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
}

void Seconds::await_suspend(std::coroutine_handle<> h) {
    detail::Suspend(h, detail::WaitKind::Seconds, EngineCore::I().time + t);
}
void SecondsRealtime::await_suspend(std::coroutine_handle<> h) {
    detail::Suspend(h, detail::WaitKind::Realtime, EngineCore::I().unscaledTime + t);
}

// Frame times are float sums; a wait of 0.1 s must end on the frame that reaches 0.1.
constexpr double kTimeSlack = 1e-5;

RoutineId Routines::Start(Component* owner, Routine r) {
    using namespace detail;
    // Takes the handle out of r, whose destructor would otherwise destroy the coroutine on return.
    // An empty routine yields the zero id, which tests false.
    auto root = r.release();
    if (!root) return {};
    auto e = std::make_unique<RoutineEntry>();
    // Incremented before use, so real ids begin at 1 and 0 stays free to mean no routine.
    e->id = ++NextId();
    e->owner = owner;
    if (owner) e->life = owner->Life();
    e->root = root;
    e->current = root;
    RoutineEntry* raw = e.get();
    // Listed before the first resume, so that code inside the routine already finds it through the
    // scheduler.
    Entries().push_back(std::move(e));
    // Runs at once up to its first suspension, like a plain call.
    RoutineEntry* prev = Current();
    Current() = raw;
    root.resume();
    Current() = prev;
    uint64_t id = raw->id;
    // A routine that never waits is finished here; its id is still returned, but IsRunning reports
    // false for it.
    if (raw->root && raw->root.done()) Kill(*raw);
    return RoutineId{id};
}

void Routines::Stop(RoutineId id) {
    for (auto& e : detail::Entries())
        if (e->id == id.value) detail::Kill(*e);
}

void Routines::StopAll(const Component* owner) {
    for (auto& e : detail::Entries())
        if (e->owner == owner) detail::Kill(*e);
}

bool Routines::IsRunning(RoutineId id) {
    for (auto& e : detail::Entries())
        if (e->id == id.value && !e->dead) return true;
    return false;
}

size_t Routines::Count() {
    size_t n = 0;
    for (auto& e : detail::Entries())
        if (!e->dead) ++n;
    return n;
}

void Routines::ResumeFixed() {
    detail::ResumeWhere([](detail::RoutineEntry& e) { return e.kind == detail::WaitKind::FixedStep; });
}

void Routines::ResumeFrame() {
    auto& core = EngineCore::I();
    detail::ResumeWhere([&](detail::RoutineEntry& e) {
        // A wait begun in frame 10 is first examined in frame 11, even for zero seconds.
        if (e.suspendFrame >= core.frameCount) return false;  // never in the frame it suspended
        switch (e.kind) {
            // With until = 0.1, a summed time of 0.099995 passes, since the slack lifts it to
            // 0.100005.
            case detail::WaitKind::Seconds: return core.time + kTimeSlack >= e.until;
            case detail::WaitKind::Realtime: return core.unscaledTime + kTimeSlack >= e.until;
            case detail::WaitKind::NextFrame: return true;
            case detail::WaitKind::Until: {
                try {
                    // An empty predicate counts as met, and so does one that throws, so the
                    // routine continues instead of polling it again each frame.
                    return !e.pred || e.pred();
                } catch (...) {
                    return true;
                }
            }
            default: return false;
        }
    });
}

void Routines::ResumeEndOfFrame() {
    // Has no frame check, unlike ResumeFrame, so a wait begun earlier in the same frame ends in
    // that frame.
    detail::ResumeWhere([](detail::RoutineEntry& e) { return e.kind == detail::WaitKind::EndOfFrame; });
}

void Routines::Clear() {
    for (auto& e : detail::Entries()) detail::Kill(*e);
    // Ids keep counting up after this, so an id from before cannot match a later routine.
    detail::Entries().clear();
}

}  // namespace engine
