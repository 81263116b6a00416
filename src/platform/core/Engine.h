#pragma once
// The frame loop. Engine::Tick(dt) runs, in order: systems' BeginFrame (input sources fill the
// input state); fixed steps (FixedUpdate, physics, fixed-step routines); Start for new
// components; Update; due delayed calls and routines; LateUpdate; systems' Render; end-of-frame
// routines; the main-thread queue; deferred destroys; pending scene loads.
#include <cstdint>

namespace engine {

class Scene;

// Platform services hooked into the frame (physics, input, renderer, audio, network pumps).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void PhysicsStep(float dt) {}
    virtual void PreUpdate() {}   // after Start, before Update (socket event dispatch)
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnReset() {}
};

class Engine {
public:
    static void Tick(float dt);
    // Systems' Render only: shows the scenes as they are, with no input polled and no component,
    // routine or clock moving (a replay viewer puts kept states up and draws them).
    static void Present();
    // Tears down every scene, routine, queue and clock: a clean engine for the next test.
    static void Reset();
    static void AddSystem(EngineSystem* s);
    static void RemoveSystem(EngineSystem* s);
    static uint64_t tickCount();
    static bool inTick();
    // The fixed clock catches up with the frame clock now (no partial step carried): a recorded
    // run starts on a step boundary, so its playback steps at the same points.
    static void AlignFixedClock();
};

}  // namespace engine
