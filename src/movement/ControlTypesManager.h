#pragma once
// Shows the on-screen controls of the chosen control scheme and hides the others.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace zelto {

class ControlTypesManager : public engine::Component {
public:
    ZELTO_COMPONENT(ControlTypesManager)
    static inline engine::Handle<ControlTypesManager> i;
    // Desktop play with keyboard and mouse: the schemes' state is kept but no on-screen control
    // is shown (`zelto --touch` shows them).
    static inline bool HideOnScreen = false;

    using Ref = engine::Handle<engine::GameObject>;
    Ref joystick_leftWheel, joystick_leftWheel_autowalk, joystick_dpad, joystick_jump, joystick_jump_pnl,
        joystick_180, tap_left, tap_right, tap_leftHalf, tap_rightHalf;
    // The same objects by path, as the content names them; resolved when the component wakes.
    struct Paths {
        std::string joystick_leftWheel, joystick_leftWheel_autowalk, joystick_dpad, joystick_jump,
            joystick_jump_pnl, joystick_180, tap_left, tap_right, tap_leftHalf, tap_rightHalf;
    } paths;

    // Mirrors of the controller's steering and forward input, for display.
    float split_inputx = 0.0f;
    float split_inputy = 0.0f;

    // Hides everything, then shows the controls of the saved scheme.
    void Reload();
    // Hides all ten controls, resets the tap steering and deactivates the split-touch object.
    void DisableAll();
    // Stick wheel and jump button on, 180 control off (tutorial hints).
    void ShowAll();

    // Engine hooks (main thread).
    void Awake() override;  // resolves the control objects
    void Start() override;  // registers `i` and reloads

private:
    std::array<Ref*, 10> All();
};

}  // namespace zelto
