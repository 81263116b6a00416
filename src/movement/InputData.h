#pragma once
// The local player's input of this frame. The input sources fill it (InputManager and the
// on-screen buttons); the movement controller reads it every frame and every fixed step.
#include "platform/core/Component.h"

namespace zelto {

class InputData : public engine::Component {
public:
    ZELTO_CLONEABLE(InputData)

    // Held flags. `left`/`right` are the sideways nudge; `up`/`down` are written but never read.
    bool left = false;
    bool right = false;
    bool fwd = false;
    bool bck = false;
    bool jump = false;
    bool run = false;
    bool up = false;
    bool down = false;

    // View turn of this frame: positive x = finger moved right, positive y = finger moved up.
    float look_x = 0.0f;
    float look_y = 0.0f;
    // Virtual-stick deflection, each in [-1, 1].
    float analog_x = 0.0f;
    float analog_y = 0.0f;

    // Rendered frame in which the touch input last ran; it limits the bunny push to one per frame.
    int inputLastFrame = 0;

    // Clears the flags and the floats; inputLastFrame stays.
    void ResetInput();
};

}  // namespace zelto
