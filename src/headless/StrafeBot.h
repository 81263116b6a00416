#pragma once
// The reference strafing bot: holds forward and jump and sweeps a finger on the right half of the
// screen, alternating direction about once per hop, so the player hops and turns in the air and
// gains speed. It drives the player only through the scripted input source, as a player would.
// With `strafeKeys` on it also holds the key of the side it turns to (A left, D right): `sync` 1
// on every frame, 0.5 on every other frame (none between); `turn` false keeps the finger still and
// holds D, a jump without any turn. Those runs' strafe numbers are known by construction
// (docs/strafe.md).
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
    bool strafeKeys = false;
    float sync = 1.0f;
    bool turn = true;

    // Starts a bot in the active scene, replacing one already running.
    static StrafeBot* Launch(engine::ScriptedInput& input, float seconds);
    // The same bot working the strafe keys as well.
    static StrafeBot* LaunchWithKeys(engine::ScriptedInput& input, float seconds, float sync, bool turn);

    void Update() override;     // one frame of input for the next frame (main thread)
    void OnDestroy() override;  // lets go of everything it holds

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
