#pragma once
// Records each engine frame's time step and input state (after the input sources polled) and the
// scripted UI actions made during it. Several recorders may run at once (a headless --record run
// and the game's own run recording).
#include <vector>

#include "platform/core/Engine.h"
#include "platform/replay/ReplayFormat.h"

namespace engine {

class ReplayRecorder : public EngineSystem {
public:
    ~ReplayRecorder() override;
    // Starts with no frames; the next frame is the first recorded.
    void Start();
    // Stops and hands over what was recorded.
    std::vector<ReplayFrame> Stop();
    bool recording() const { return on_; }
    const std::vector<ReplayFrame>& frames() const { return frames_; }
    size_t frameCount() const { return frames_.size(); }

    void BeginFrame() override;
    // A scripted UI action (called through the UI's observer).
    void Note(ReplayEvent e);

private:
    bool on_ = false;
    std::vector<ReplayFrame> frames_;
    std::vector<ReplayEvent> early_;  // made between frames: they belong to the next one
};

}  // namespace engine
