/*
 * Answers time queries from the clock state held in the EngineCore singleton, narrowing its values
 * to float on the way out. The game clocks are only read here. The real-time clock is worked out
 * on demand from an installable source.
 */
#include "platform/core/Time.h"

#include <chrono>

#include "platform/core/EngineCore.h"

namespace engine {
namespace {
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

float Time::time() { auto& c = EngineCore::I(); return static_cast<float>(c.inFixed ? c.fixedTime : c.time); }
float Time::deltaTime() {
    auto& c = EngineCore::I();
    return static_cast<float>(c.inFixed ? c.fixedDeltaTime : c.deltaTime);
}
float Time::unscaledTime() { return static_cast<float>(EngineCore::I().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(EngineCore::I().unscaledDeltaTime); }
float Time::fixedTime() { return static_cast<float>(EngineCore::I().fixedTime); }
float Time::fixedDeltaTime() { return static_cast<float>(EngineCore::I().fixedDeltaTime); }
void Time::fixedDeltaTime(float v) {
    if (v > 0) EngineCore::I().fixedDeltaTime = v;
}
// Real seconds one fixed step spans: a 0.02 step at timeScale 0.5 gives 0.04. At scale 0 the plain
// step is returned, avoiding a division by zero.
float Time::fixedUnscaledDeltaTime() {
    auto& c = EngineCore::I();
    return static_cast<float>(c.timeScale > 0 ? c.fixedDeltaTime / c.timeScale : c.fixedDeltaTime);
}
float Time::realtimeSinceStartup() {
    auto& c = EngineCore::I();
    double now = c.realtime ? c.realtime() : WallSeconds();
    // A negative start means not started, so the first call sets the zero point and returns 0.
    if (c.realtimeStart < 0) c.realtimeStart = now;
    return static_cast<float>(now - c.realtimeStart);
}
float Time::timeScale() { return static_cast<float>(EngineCore::I().timeScale); }
void Time::timeScale(float v) { EngineCore::I().timeScale = v < 0 ? 0 : v; }
int Time::frameCount() { return EngineCore::I().frameCount; }
bool Time::inFixedTimeStep() { return EngineCore::I().inFixed; }
float Time::maximumDeltaTime() { return static_cast<float>(EngineCore::I().maximumDeltaTime); }
void Time::SetRealtimeSource(double (*source)()) {
    EngineCore::I().realtime = source;
    // Readings from two sources share no origin, so the next call starts again from zero. A null
    // source brings back the steady clock.
    EngineCore::I().realtimeStart = -1;
}

}  // namespace engine
