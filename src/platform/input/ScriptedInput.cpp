/*
 * Plays queued events, then the running drags, into the input state on each poll.
 */
#include "platform/input/ScriptedInput.h"

namespace engine {

void ScriptedInput::Drag(int id, Vector2 start, Vector2 perFrame, int frames) {
    drags_.push_back(DragRun{id, start, perFrame, frames});
}

void ScriptedInput::Poll(InputState& state) {
    while (!pending_.empty()) {
        pending_.front()(state);
        pending_.pop_front();
    }
    for (auto it = drags_.begin(); it != drags_.end();) {
        // A drag takes one step per poll: with framesLeft at 3 it begins, moves three times and
        // lifts on the fifth poll.
        if (!it->begun) {
            state.BeginTouch(it->id, it->pos);
            it->begun = true;
            ++it;
            continue;
        }
        if (it->framesLeft > 0) {
            it->pos += it->step;
            state.MoveTouch(it->id, it->pos);
            --it->framesLeft;
            ++it;
            continue;
        }
        state.EndTouch(it->id);
        it = drags_.erase(it);
    }
}

}  // namespace engine
