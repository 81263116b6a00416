#include "headless/StrafeBot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

namespace zelto {
using engine::KeyCode;

StrafeBot* StrafeBot::Launch(engine::ScriptedInput& input, float seconds) {
    for (auto* old : engine::GameObject::FindObjectsOfType<StrafeBot>(true)) {
        old->Release();
        engine::GameObject::Destroy(&old->gameObject());
    }
    auto* go = engine::GameObject::Create("StrafeBot");
    auto* bot = go->AddComponent<StrafeBot>();
    bot->input_ = &input;
    bot->seconds = seconds;
    return bot;
}

void StrafeBot::Update() {
    if (!input_) return;
    if (frame_ == 0) {
        input_->Key(KeyCode::W, true);
        input_->Key(KeyCode::Space, true);
        // The middle of the right half; sweeps stay within it.
        finger_ = {engine::Screen::width() * 0.75f, engine::Screen::height() * 0.5f};
        input_->TouchBegin(FingerId, finger_);
        holding_ = true;
        sweepLeft_ = framesPerSweep / 2;
    } else {
        if (seconds >= 0.0f && elapsed_ >= seconds) {
            Release();
            engine::GameObject::Destroy(&gameObject());
            return;
        }
        // The first sweep is half as long, so the heading swings about the starting direction.
        if (sweepLeft_ <= 0) {
            dir_ = -dir_;
            sweepLeft_ = framesPerSweep;
        }
        --sweepLeft_;
        if (turn) {
            finger_.x += dir_ * pixelsPerFrame;
            input_->TouchMove(FingerId, finger_);
        }
    }
    if (strafeKeys) {
        // The key reaches the record in the same frame as the finger's turn reaches the view: the
        // view turns one frame after the record takes the finger, the record takes a key at once.
        // So the key follows the finger's direction of the previous frame.
        if (!turn) {
            Keys(false, true);
        } else if (frame_ > 0) {
            const bool on = sync >= 1.0f || (sync > 0.0f && frame_ % 2 == 0);
            Keys(on && prevDir_ < 0.0f, on && prevDir_ > 0.0f);
        }
        prevDir_ = dir_;
    }
    ++frame_;
    elapsed_ += engine::Time::unscaledDeltaTime();
}

void StrafeBot::Release() {
    if (!holding_ || !input_) return;
    holding_ = false;
    input_->Key(KeyCode::W, false);
    input_->Key(KeyCode::Space, false);
    Keys(false, false);
    input_->TouchEnd(FingerId);
}

void StrafeBot::Keys(bool left, bool right) {
    if (left != left_) input_->Key(KeyCode::A, left);
    if (right != right_) input_->Key(KeyCode::D, right);
    left_ = left;
    right_ = right;
}

StrafeBot* StrafeBot::LaunchWithKeys(engine::ScriptedInput& input, float seconds, float sync, bool turn) {
    StrafeBot* bot = Launch(input, seconds);
    bot->strafeKeys = true;
    bot->sync = sync;
    bot->turn = turn;
    return bot;
}

void StrafeBot::OnDestroy() { Release(); }

}  // namespace zelto
