#pragma once
// The reference strafing bot: holds forward and jump and sweeps a finger on the right half of the
// screen, alternating direction about once per hop, so the player hops and turns in the air and
// gains speed. It drives the player only through the scripted input source, as a player would.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class ScriptedInput;
}

namespace zelto {

class StrafeBot : public engine::Component {
public:
    ZELTO_COMPONENT(StrafeBot)
    static constexpr int FingerId = 31;

    float seconds = -1.0f;      // how long to strafe; below 0: until the run ends
    float pixelsPerFrame = 3.0f; // finger speed on the right half
    int framesPerSweep = 50;    // frames before the finger turns back (about one hop)

    // Starts a bot in the active scene, replacing one already running.
    static StrafeBot* Launch(engine::ScriptedInput& input, float seconds);

    void Update() override;     // one frame of input for the next frame (main thread)
    void OnDestroy() override;  // lets go of everything it holds

private:
    void Release();
    engine::ScriptedInput* input_ = nullptr;
    int frame_ = 0;
    float elapsed_ = 0.0f;
    float dir_ = 1.0f;
    int sweepLeft_ = 0;
    engine::Vector2 finger_;
    bool holding_ = false;
};

}  // namespace zelto
