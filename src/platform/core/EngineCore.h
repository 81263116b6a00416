#pragma once
// Internal bookkeeping of the core (not for game code): component order, lifecycle calls,
// deferred destroys, delayed calls and the clock.
#include <functional>
#include <memory>
#include <string>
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
    std::vector<Component*> pendingStart;
    void RunPendingStarts();
    uint64_t nextOrder = 1;

    std::vector<EngineSystem*> systems;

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
    std::vector<Component*> deferred_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
};

}  // namespace engine
