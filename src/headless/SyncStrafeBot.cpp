#include "headless/SyncStrafeBot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

namespace zelto {
using engine::KeyCode;

SyncStrafeBot* SyncStrafeBot::Launch(engine::ScriptedInput& input, float seconds, float sync, bool turn) {
    for (auto* old : engine::GameObject::FindObjectsOfType<SyncStrafeBot>(true)) {
        old->Release();
        engine::GameObject::Destroy(&old->gameObject());
    }
    auto* bot = engine::GameObject::Create("SyncStrafeBot")->AddComponent<SyncStrafeBot>();
    bot->input_ = &input;
    bot->seconds = seconds;
    bot->sync = sync;
    bot->turn = turn;
    return bot;
}

void SyncStrafeBot::Keys(bool left, bool right) {
    if (left != left_) input_->Key(KeyCode::A, left);
    if (right != right_) input_->Key(KeyCode::D, right);
    left_ = left;
    right_ = right;
}

void SyncStrafeBot::Update() {
    if (!input_) return;
    if (frame_ == 0) {
        input_->Key(KeyCode::W, true);
        input_->Key(KeyCode::Space, true);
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
    // The key reaches the record in the same frame as the finger's turn reaches the view: the
    // view turns one frame after the record takes the finger, the record takes a key at once.
    // So the key follows the finger's direction of the previous frame.
    if (!turn) {
        Keys(false, true);
    } else if (frame_ > 0) {
        const bool on = sync >= 1.0f || (sync > 0.0f && frame_ % 2 == 0);
        const float d = prevDir_;
        Keys(on && d < 0.0f, on && d > 0.0f);
    }
    prevDir_ = dir_;
    ++frame_;
    elapsed_ += engine::Time::unscaledDeltaTime();
}

void SyncStrafeBot::Release() {
    if (!holding_ || !input_) return;
    holding_ = false;
    input_->Key(KeyCode::W, false);
    input_->Key(KeyCode::Space, false);
    Keys(false, false);
    input_->TouchEnd(FingerId);
}

void SyncStrafeBot::OnDestroy() { Release(); }

}  // namespace zelto
