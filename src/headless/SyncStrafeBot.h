#pragma once
// A strafing bot that also works the strafe keys: it holds W and jump, sweeps a finger on the right
// half of the screen like the reference strafe bot, and holds the key of the side it turns to
// (A turning left, D turning right). `sync` 1 holds the matching key every frame, 0.5 on every
// other frame (none between), 0 holds none; `turn` false keeps the finger still (D held instead),
// a jump without any turn. Its numbers are known by construction (docs/strafe.md).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class ScriptedInput;
}

namespace zelto {

class SyncStrafeBot : public engine::Component {
public:
    ZELTO_COMPONENT(SyncStrafeBot)
    static constexpr int FingerId = 32;

    float seconds = -1.0f;
    float sync = 1.0f;
    bool turn = true;
    float pixelsPerFrame = 3.0f;
    int framesPerSweep = 50;

    static SyncStrafeBot* Launch(engine::ScriptedInput& input, float seconds, float sync, bool turn);

    void Update() override;
    void OnDestroy() override;

private:
    void Release();
    void Keys(bool left, bool right);
    engine::ScriptedInput* input_ = nullptr;
    int frame_ = 0;
    float elapsed_ = 0.0f;
    float dir_ = 1.0f;
    int sweepLeft_ = 0;
    engine::Vector2 finger_;
    bool holding_ = false;
    bool left_ = false, right_ = false;
    float prevDir_ = 1.0f;
};

}  // namespace zelto
