#pragma once
// Internal bookkeeping of the core (not for game code): component order, lifecycle calls,
// deferred destroys, delayed calls and the clock.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;
class EngineSystem;

class EngineCore {
public:
    static EngineCore& I();

    // Lifecycle calls guarded against exceptions (logged, the frame goes on).
    static void CallAwake(Component* c);
    static void CallOnEnable(Component* c);
    static void CallOnDisable(Component* c);
    static void CallStart(Component* c);
    static void CallOnDestroy(Component* c);
    static void Guard(Component* c, const char* hook, const std::function<void()>& f);
    // The same guard without a std::function, for the frame's per-component calls.
    template <class F>
    static void GuardCall(Component* c, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogHookFailure(c, hook, e.what());
        } catch (...) {
            LogHookFailure(c, hook, nullptr);
        }
    }
    static void LogHookFailure(Component* c, const char* hook, const char* what);

    void Register(Component* c);
    void Unregister(Component* c);
    void Compact();

    // Deferred Awake/OnEnable while a scene or a copied hierarchy is being assembled.
    void BeginBatch();
    void EndBatch();
    bool batching() const { return batchDepth_ > 0; }
    void DeferActivation(Component* c) { deferred_.push_back(c); }

    void QueueDestroy(GameObject* go);
    void QueueDestroy(Component* c);
    void FlushDestroys();
    void DestroyObjectNow(GameObject* go);   // children first
    void DestroyComponentNow(Component* c);

    struct Delayed {
        std::weak_ptr<void> life;
        Component* owner = nullptr;
        std::function<void()> fn;
        double due = 0;
        double period = 0;
        bool repeat = false;
        bool cancelled = false;
        std::string name;
    };
    std::vector<Delayed> delayed;
    void RunDelayed();

    std::vector<Component*> components;  // creation order; nullptr where removed
    // Per frame phase, the components that may have work in it: creation order like
    // `components`. A new component joins unless its type is known not to override the hook;
    // the first call of a base hook marks the type so, and every component of that type leaves
    // (inactive ones too, which would otherwise be checked every frame). nullptr where one left.
    enum Phase { kFixedPhase, kUpdatePhase, kLatePhase, kPhaseCount };
    std::vector<Component*> phases[kPhaseCount];
    void LeavePhase(Component* c, int phase);
    void PhaseHookIsEmpty(Component* c, int phase);  // from the base hook

    std::vector<Component*> pendingStart;
    void RunPendingStarts();
    // Bumped by every change that can make a waiting component ready for Start (registered,
    // awoken, enabled, activated, destroyed): a pass with nothing changed since the last one
    // would only put the same list back.
    void StartStateChanged() { ++startEpoch_; }
    uint64_t nextOrder = 1;

    std::vector<EngineSystem*> systems;

    // Bumped when a camera joins or leaves, or an object moves to another scene: Camera::main()
    // keeps its list of cameras in scene order until then. Never reset, so no stale list matches.
    uint64_t cameraEpoch = 0;

    // Clock.
    double time = 0, deltaTime = 0, unscaledTime = 0, unscaledDeltaTime = 0;
    double fixedTime = 0, fixedDeltaTime = 0.02;
    double timeScale = 1.0;
    double maximumDeltaTime = 1.0 / 3.0;
    int frameCount = 0;
    bool inFixed = false;
    bool inTick = false;
    uint64_t ticks = 0;
    double (*realtime)() = nullptr;
    double realtimeStart = -1;

    void Reset();

private:
    int batchDepth_ = 0;
    std::unordered_set<std::type_index> idleTypes_[kPhaseCount];  // kept across Reset: types do not change
    uint64_t startEpoch_ = 0;
    uint64_t startsSettledAt_ = UINT64_MAX;
    bool holes_ = false;  // a list has a nullptr that Compact takes out
    std::vector<Component*> deferred_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
};

}  // namespace engine
