#pragma once
// The main input source of a game scene: touch (left half a virtual stick made from the finger's
// drag, right half view turning), keyboard and the on-screen buttons, all written into the
// InputData on the same object. It updates the record only while enabled.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace zelto {

class InputData;

class InputManager : public engine::Component {
public:
    ZELTO_COMPONENT(InputManager)
    static inline engine::Handle<InputManager> i;

    InputData* input = nullptr;
    bool firstInput = false;
    // Raised once per game, on the first movement input.
    engine::Event<> OnFirstInput;
    float screenInch = 0.0f;

    // Per-frame working values (pixels).
    engine::Vector2 t_delta_r, t_delta_l, t_delta_l_sum;
    engine::Vector2 dtl1, dtl2, dtl3, dtl4;  // the last right-half deltas, newest first

    // Screen diagonal in inches, and the dots per inch it is computed with.
    static float getScreenInch();
    static float getDpi();

    // On-screen buttons: dir is "left", "right", "fwd", "bck", "down", "up", "jump" or "run".
    void PointerDown(std::string_view dir);
    void PointerUp(std::string_view dir);
    // Stops input (the player fell): disabled and the record cleared.
    void DisableControls();
    void ResetInputData();

    // Engine hooks (main thread).
    void Awake() override;   // offers PointerDown/PointerUp to the on-screen buttons
    void Start() override;   // registers `i`, takes the record, measures the screen
    void Update() override;  // touch part, then keyboard part

    void UpdateControls();
    void KeyboardSupport();

private:
    InputData* Record();
    void RaiseFirstInput();
    bool* Flag(std::string_view dir);
};

}  // namespace zelto
