#pragma once
// Input played from a script: timed key, button, touch and drag events (headless runner, tests).
#include <deque>
#include <functional>
#include <string>

#include "platform/input/Input.h"

namespace engine {

class ScriptedInput : public InputSource {
public:
    // Everything queued for the coming frame is applied at its start.
    void Key(KeyCode k, bool down) { pending_.push_back([=](InputState& s) { s.SetKey(k, down); }); }
    void Text(const std::string& utf8) {
        pending_.push_back([=](InputState& s) { s.AddText(utf8); });
    }
    void Button(const std::string& name, bool down) {
        pending_.push_back([=](InputState& s) { s.SetButton(name, down); });
    }
    void TouchBegin(int id, Vector2 pos, int taps = 1) {
        pending_.push_back([=](InputState& s) { s.BeginTouch(id, pos, taps); });
    }
    void TouchMove(int id, Vector2 pos) { pending_.push_back([=](InputState& s) { s.MoveTouch(id, pos); }); }
    void TouchEnd(int id) { pending_.push_back([=](InputState& s) { s.EndTouch(id); }); }
    void TouchCancel(int id) {
        pending_.push_back([=](InputState& s) { s.EndTouch(id, true); });
    }
    // A finger that lands at `start`, moves by (dx, dy) pixels every frame for `frames` frames,
    // then lifts. Several drags may run at once with different ids.
    void Drag(int id, Vector2 start, Vector2 perFrame, int frames);
    void Poll(InputState& state) override;
    bool Idle() const { return pending_.empty() && drags_.empty(); }

private:
    struct DragRun {
        int id;
        Vector2 pos, step;
        int framesLeft;
        bool begun = false;
    };
    std::deque<std::function<void(InputState&)>> pending_;
    std::deque<DragRun> drags_;
};

}  // namespace engine
