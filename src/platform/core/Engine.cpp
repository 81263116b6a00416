/*
 * Runs the frame on the state that EngineCore holds. Tick moves the clocks, catches up on fixed
 * steps, then takes components through Start, Update and LateUpdate, with the registered systems
 * called between these passes. Destroys queued by hooks are carried out near the end, and only
 * then are the component lists compacted, because the passes walk them by index.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace engine {
namespace {
// Entries are set to nullptr rather than erased during a pass, so indices hold even when a hook
// removes components. Activity is tested just before each call, so a component disabled by an
// earlier one is skipped.
template <class F>
void ForEachLive(int phase, F&& f) {
    auto& list = EngineCore::I().phases[phase];
    const size_t n = list.size();  // components added during the pass wait
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        f(c);
    }
}

}  // namespace

// Component names this class a friend, which lets the lambdas in Tick read started_.
class EngineTickAccess {
public:
    static bool started(Component* c) { return c->started_; }
};

// With time 1.05 and fixedTime 1.04, the next step moves from 1.06 to 1.07.
void Engine::AlignFixedClock() {
    auto& core = EngineCore::I();
    core.fixedTime = core.time;
}

void Engine::Tick(float dtIn) {
    auto& core = EngineCore::I();
    core.inTick = true;
    ++core.ticks;
    ++core.frameCount;
    // A negative step counts as 0 and a long one is cut, which bounds the fixed steps below: 2 s
    // becomes 1/3 s by default, about 16 steps at normal scale.
    double dt = std::clamp(static_cast<double>(dtIn), 0.0, core.maximumDeltaTime);
    core.unscaledDeltaTime = dt;
    core.unscaledTime += dt;
    core.deltaTime = dt * core.timeScale;
    core.time += core.deltaTime;

    for (auto* s : core.systems) s->BeginFrame();

    // Fixed steps catch up with scaled time; new components get Start before their first step.
    core.RunPendingStarts();
    const double eps = 1e-7;
    // From zero, a 0.05 s frame steps at 0.02 and 0.04 and carries 0.01 over. The small tolerance
    // keeps rounding in the sums from delaying a due step by a frame.
    while (core.fixedTime + core.fixedDeltaTime <= core.time + eps) {
        core.fixedTime += core.fixedDeltaTime;
        core.inFixed = true;
        ForEachLive(EngineCore::kFixedPhase, [](Component* c) {
            if (EngineTickAccess::started(c)) EngineCore::GuardCall(c, "FixedUpdate", [&] { c->FixedUpdate(); });
        });
        for (auto* s : core.systems) s->PhysicsStep(static_cast<float>(core.fixedDeltaTime));
        core.inFixed = false;
        Routines::ResumeFixed();
    }

    // Picks up components that were created or enabled during the fixed steps, so they can have
    // Start before this frame's Update.
    core.RunPendingStarts();
    for (auto* s : core.systems) s->PreUpdate();
    ForEachLive(EngineCore::kUpdatePhase, [](Component* c) {
        if (EngineTickAccess::started(c)) EngineCore::GuardCall(c, "Update", [&] { c->Update(); });
    });
    core.RunDelayed();
    Routines::ResumeFrame();
    ForEachLive(EngineCore::kLatePhase, [](Component* c) {
        if (EngineTickAccess::started(c)) EngineCore::GuardCall(c, "LateUpdate", [&] { c->LateUpdate(); });
    });
    for (auto* s : core.systems) s->Render();
    Routines::ResumeEndOfFrame();
    MainThreadQueue::Drain();
    core.FlushDestroys();
    SceneManager::ProcessPending();
    // Destroys queued while scenes were changing are done in this frame too.
    core.FlushDestroys();
    for (auto* s : core.systems) s->EndFrame();
    core.Compact();
    core.inTick = false;
}

void Engine::Present() {
    auto& core = EngineCore::I();
    core.inTick = true;
    for (auto* s : core.systems) s->Render();
    core.inTick = false;
}

void Engine::Reset() {
    auto& core = EngineCore::I();
    Routines::Clear();
    // Scenes must go before core.Reset, which drops its component pointers without calling any
    // hook.
    SceneManager::UnloadAll();
    MainThreadQueue::Clear();
    for (auto* s : core.systems) s->OnReset();
    auto systems = core.systems;
    core.Reset();
    core.systems = systems;
}

void Engine::AddSystem(EngineSystem* s) {
    auto& v = EngineCore::I().systems;
    if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}
void Engine::RemoveSystem(EngineSystem* s) {
    auto& v = EngineCore::I().systems;
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
}
uint64_t Engine::tickCount() { return EngineCore::I().ticks; }
bool Engine::inTick() { return EngineCore::I().inTick; }

}  // namespace engine
