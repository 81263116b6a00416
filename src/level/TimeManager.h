#pragma once
// The run timer of the HUD. It measures engine game time, so it stands still while game time
// does. The session resets and starts it at every run start and stops it at the run end.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Text;
}

namespace zelto {

class TimeManager : public engine::Component {
public:
    ZELTO_COMPONENT(TimeManager)

    engine::Handle<engine::Text> UITextTime;
    bool running = false;
    // Game time (seconds) at which the run started; not calendar time.
    float unixTime = 0.0f;

    // The last rendered timer text and elapsed seconds (the room client's level report reads them).
    static inline std::string hudTime;
    static inline float hudTimeFloat = 0.0f;

    void StartTimer();  // running, start = now, render
    void ResetTimer();  // start = now, render; running unchanged
    void StopTimer();   // not running, render once
    // Whole seconds since the start, fraction cut off; a stopped timer keeps its run's length.
    int Seconds() const;
    // The same to the fixed step, not cut: what the HUD shows.
    float ElapsedSeconds() const { return Elapsed(); }

    // "mm:ss.fff" below an hour, "HH:mm:ss.fff" from an hour on, rounded to the millisecond;
    // hours run 0-23 (whole days are dropped).
    static std::string RenderTimeMS(float seconds);
    // "mm:ss" below an hour, "HH:mm:ss" from an hour on (hours 0-23). Negative counts as 0.
    static std::string RenderTime(int seconds);

    // Engine hooks (main thread).
    void Awake() override;   // starts running at once
    void Update() override;  // renders while running

private:
    void RenderTimer();
    float Elapsed() const;
    float stoppedElapsed_ = 0.0f;
};

}  // namespace zelto
