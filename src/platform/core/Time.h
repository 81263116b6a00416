#pragma once
// Engine time, advanced by Engine::Tick. Inside a fixed step, time() and deltaTime() report the
// fixed clock, as the physics code expects.

namespace engine {

class Time {
public:
    static float time();                  // scaled game time at this frame (fixed time inside a step)
    static float deltaTime();             // scaled frame time (fixedDeltaTime inside a step)
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    static void fixedDeltaTime(float v);
    static float fixedUnscaledDeltaTime();
    static float realtimeSinceStartup();  // wall clock since start (fake clock in tests)
    static float timeScale();
    static void timeScale(float v);
    static int frameCount();
    static bool inFixedTimeStep();
    static float maximumDeltaTime();  // cap on the fixed-step time consumed per frame (0.333 s)

    // Wall clock source for realtimeSinceStartup; tests install a fake.
    static void SetRealtimeSource(double (*source)());
};

}  // namespace engine
