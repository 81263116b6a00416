#pragma once
// Plays recorded frames back: an input source that writes each frame's recorded state into the
// input system (so UI, movement and menus see what they saw), replays the scripted UI actions at
// the point they were made, and hands the driver each frame's time step.
//
//   engine::Replay r; ReadReplayFile(path, r, err);
//   auto player = std::make_shared<ReplayPlayer>(r.frames);
//   player->Install();               // the only input source from now on
//   while (player->Step()) {}        // Engine::Tick with each recorded time step
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/replay/ReplayFormat.h"

namespace engine {

class ReplayPlayer : public InputSource, public EngineSystem, public std::enable_shared_from_this<ReplayPlayer> {
public:
    explicit ReplayPlayer(std::vector<ReplayFrame> frames);
    ~ReplayPlayer() override;
    // Replaces every input source with this one and hooks it into the frame.
    void Install();
    void Uninstall();

    size_t frameCount() const { return frames_.size(); }
    size_t position() const { return next_; }  // frames played so far
    bool done() const { return next_ >= frames_.size(); }
    // The time step of the next frame (nullopt at the end).
    std::optional<float> NextDt() const;
    // Plays one frame (Engine::Tick); false at the end.
    bool Step();
    // Plays forward until `frame` frames have been played (forward only: to go back, set the run
    // up again and play from the start).
    void StepTo(size_t frame);
    const ReplayFrame* Current() const { return applied_ ? &frames_[*applied_] : nullptr; }

    void Poll(InputState& state) override;
    void PreUpdate() override;

private:
    std::vector<ReplayFrame> frames_;
    size_t next_ = 0;
    std::optional<size_t> applied_;
    bool installed_ = false;
};

}  // namespace engine
