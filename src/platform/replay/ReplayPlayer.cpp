/*
 * Drives engine ticks from recorded frames. Step passes the next frame's dt to the engine; Poll
 * then writes that frame's input, advances next_ and performs the events made outside a tick, and
 * PreUpdate performs those made inside one. applied_ links the two by naming the frame Poll has
 * just consumed. Install must come before stepping, because next_ advances in Poll alone and
 * StepTo waits for it.
 */
#include "platform/replay/ReplayPlayer.h"

#include "platform/core/Log.h"
#include "platform/ui/UI.h"

namespace engine {
namespace {
void Perform(const ReplayEvent& e) {
    std::string why;
    switch (e.kind) {
        case ReplayEvent::Kind::Click: UI::Click(e.target, why); break;
        case ReplayEvent::Kind::Press: UI::PressByName(e.target, true, why); break;
        case ReplayEvent::Kind::Release: UI::PressByName(e.target, false, why); break;
    }
}
}  // namespace

ReplayPlayer::ReplayPlayer(std::vector<ReplayFrame> frames) : frames_(std::move(frames)) {}

ReplayPlayer::~ReplayPlayer() {
    // The owning shared_ptr has already let go here, so shared_from_this() is unusable and just
    // the system is removed.
    if (installed_) Engine::RemoveSystem(this);
}

void ReplayPlayer::Install() {
    Input::Install();
    Input::ClearSources();
    // Throws unless a shared_ptr owns the player.
    Input::AddSource(shared_from_this());
    if (!installed_) Engine::AddSystem(this);
    installed_ = true;
}

void ReplayPlayer::Uninstall() {
    if (!installed_) return;
    Input::RemoveSource(shared_from_this());
    Engine::RemoveSystem(this);
    installed_ = false;
}

std::optional<float> ReplayPlayer::NextDt() const {
    if (done()) return std::nullopt;
    return frames_[next_].dt;
}

bool ReplayPlayer::Step() {
    auto dt = NextDt();
    if (!dt) return false;
    Engine::Tick(*dt);
    return true;
}

void ReplayPlayer::StepTo(size_t frame) {
    while (next_ < frame && Step()) {
    }
}

void ReplayPlayer::Poll(InputState& state) {
    applied_.reset();
    if (done()) return;
    const ReplayFrame& f = frames_[next_];
    f.input.ApplyTo(state);
    // With next_ at 4, applied_ becomes 4 and next_ 5, so PreUpdate still reads frame 4.
    applied_ = next_++;
    for (auto& e : f.events)
        if (!e.inTick) Perform(e);
}

void ReplayPlayer::PreUpdate() {
    if (!applied_) return;
    for (auto& e : frames_[*applied_].events)
        if (e.inTick) Perform(e);
}

}  // namespace engine
