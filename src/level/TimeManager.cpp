/*
 * Measures a run as engine time minus a stored start, so nothing is accumulated per frame. Elapsed
 * is the single source: live while running, frozen in stoppedElapsed_ after StopTimer. RenderTimer
 * copies it to the static text and number and to the HUD. StartTimer takes a new start by itself,
 * while ResetTimer leaves a stopped timer stopped, at zero.
 */
#include "level/TimeManager.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace zelto {

void TimeManager::Awake() { StartTimer(); }

void TimeManager::Update() {
    if (running) RenderTimer();
}

void TimeManager::StartTimer() {
    running = true;
    unixTime = engine::Time::time();
    RenderTimer();
}

void TimeManager::ResetTimer() {
    unixTime = engine::Time::time();
    stoppedElapsed_ = 0.0f;
    RenderTimer();
}

void TimeManager::StopTimer() {
    // Has to be stored before RenderTimer, which reads it through Elapsed once running is false.
    stoppedElapsed_ = engine::Time::time() - unixTime;
    running = false;
    RenderTimer();
}

float TimeManager::Elapsed() const { return running ? engine::Time::time() - unixTime : stoppedElapsed_; }

// Cuts where the HUD text rounds: 59.9996 s gives 59 here and 01:00.000 there.
int TimeManager::Seconds() const { return static_cast<int>(Elapsed()); }

void TimeManager::RenderTimer() {
    hudTimeFloat = Elapsed();
    hudTime = RenderTimeMS(hudTimeFloat);
    if (UITextTime) UITextTime->text(hudTime);
}

std::string TimeManager::RenderTimeMS(float seconds) {
    // The form is chosen on the rounded value, so 3599.9996 s reads 01:00:00.000, not 60:00.000.
    long long ms = std::isfinite(seconds) && seconds > 0 ? std::llround(static_cast<double>(seconds) * 1000.0) : 0;
    // For example 3725.25 s is 3725250 ms, split into 3725 s and 250 ms and shown as 01:02:05.250.
    // Zero, negative and non-finite input shows 00:00.000.
    const long long totalSeconds = ms / 1000;
    const int millis = static_cast<int>(ms % 1000);
    char buf[32];
    if (totalSeconds < 3600) {
        std::snprintf(buf, sizeof buf, "%02d:%02d.%03d", static_cast<int>(totalSeconds / 60),
                      static_cast<int>(totalSeconds % 60), millis);
    } else {
        // Hours wrap at 24: 90000 s is 25 hours and reads 01:00:00.000.
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", static_cast<int>((totalSeconds / 3600) % 24),
                      static_cast<int>((totalSeconds / 60) % 60), static_cast<int>(totalSeconds % 60), millis);
    }
    return buf;
}

std::string TimeManager::RenderTime(int seconds) {
    const int n = seconds > 0 ? seconds : 0;
    char buf[32];
    // The form changes at the full hour: 3599 reads 59:59 and 3600 reads 01:00:00.
    if (n < 3600) std::snprintf(buf, sizeof buf, "%02d:%02d", n / 60, n % 60);
    else std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", (n / 3600) % 24, (n / 60) % 60, n % 60);
    return buf;
}

}  // namespace zelto
