/*
 * Builds one ReplayFrame per BeginFrame from the current time step and input state, and files
 * scripted UI actions under the frame they belong to. A single observer function, Observe, hands
 * an action to all recorders in the shared Active list. Note then adds it to the last frame, or
 * holds it in early_ until BeginFrame opens the next one.
 */
#include "platform/replay/ReplayRecorder.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"

namespace engine {
namespace {
std::vector<ReplayRecorder*>& Active() {
    static std::vector<ReplayRecorder*> v;
    return v;
}

void Observe(int kind, const std::string& target) {
    ReplayEvent e;
    e.kind = static_cast<ReplayEvent::Kind>(kind);
    e.inTick = Engine::inTick();
    e.target = target;
    for (auto* r : Active()) r->Note(e);
}
}  // namespace

ReplayRecorder::~ReplayRecorder() {
    // A destroyed recorder left in Active() would be a dangling pointer for Observe.
    if (on_) Stop();
}

void ReplayRecorder::Start() {
    if (on_) Stop();
    frames_.clear();
    early_.clear();
    on_ = true;
    // After the input system, so BeginFrame sees the state its sources left.
    Input::Install();
    Engine::AddSystem(this);
    Active().push_back(this);
    UI::SetScriptedObserver(Observe);
}

std::vector<ReplayFrame> ReplayRecorder::Stop() {
    if (on_) {
        on_ = false;
        Engine::RemoveSystem(this);
        auto& a = Active();
        a.erase(std::remove(a.begin(), a.end(), this), a.end());
        // Other recorders may still need the observer, so the last one to stop removes it.
        if (a.empty()) UI::SetScriptedObserver(nullptr);
    }
    early_.clear();
    return std::move(frames_);
}

void ReplayRecorder::BeginFrame() {
    if (!on_) return;
    ReplayFrame f;
    f.dt = Time::unscaledDeltaTime();
    f.input = ReplayInput::From(Input::State());
    f.events = std::move(early_);
    early_.clear();
    frames_.push_back(std::move(f));
}

void ReplayRecorder::Note(ReplayEvent e) {
    if (!on_) return;
    // Made during a frame already recorded: replayed in that frame; else before the next one.
    if (e.inTick && !frames_.empty()) frames_.back().events.push_back(std::move(e));
    else {
        // An in-tick action with no frame to join is demoted, so playback performs it from Poll
        // instead of PreUpdate.
        e.inTick = false;
        early_.push_back(std::move(e));
    }
}

}  // namespace engine
