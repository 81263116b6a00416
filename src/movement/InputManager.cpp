/*
 * Fills the InputData record each frame from touches and keys, while on-screen buttons write to
 * the same record through PointerDown and PointerUp. Update runs the touch part first, which sets
 * the analog and look values, then the keyboard part, which sets the held flags. The left half of
 * the screen works as a virtual stick and the right half turns the view, both scaled by the screen
 * diagonal in inches that Start computes once. The first move key or button press also raises
 * OnFirstInput.
 */
#include "movement/InputManager.h"

#include <cmath>
#include <string>

#include "movement/InputData.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Input;
using engine::KeyCode;
using engine::Mathf::Clamp;
using engine::Screen;
using engine::TouchPhase;
using engine::Vector2;

float InputManager::getDpi() {
    if (Input::IsEditor()) return 428.0f;
    float dpi = Screen::dpi();
    // A density outside 25 to 1000 is treated as unusable. A reported 0, for instance, would make
    // getScreenInch divide by zero.
    if (dpi < 25.0f || dpi > 1000.0f) dpi = 150.0f;
    return dpi;
}

float InputManager::getScreenInch() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Pixel diagonal over density: 1920 x 1080 at 440 dpi is about 2203 / 440, or 5 inches.
    return std::sqrt(w * w + h * h) / getDpi();
}

void InputManager::Awake() {
    // On-screen buttons bind {"handler": "PointerDown", "arg": "fwd"} to their press and release.
    auto dirOf = [](const engine::UICall& c) { return c.arg.is_string() ? c.arg.get<std::string>() : std::string(); };
    engine::UI::RegisterHandler("PointerDown", engine::UI::Handler([this, dirOf](const engine::UICall& c) { PointerDown(dirOf(c)); }), this);
    engine::UI::RegisterHandler("PointerUp", engine::UI::Handler([this, dirOf](const engine::UICall& c) { PointerUp(dirOf(c)); }), this);
}

void InputManager::Start() {
    i = this;
    input = GetComponent<InputData>();
    screenInch = getScreenInch();
}

InputData* InputManager::Record() {
    // The button handlers are registered in Awake, so a press can arrive before Start has fetched
    // the record; the lookup is therefore repeated here while it is missing.
    if (!input) input = GetComponent<InputData>();
    return input;
}

void InputManager::Update() {
    if (!Record()) return;
    UpdateControls();
    KeyboardSupport();
}

void InputManager::UpdateControls() {
    InputData& in = *input;
    const int width = Screen::width();
    const int height = Screen::height();
    const int half = width / 2;
    t_delta_r = {};
    t_delta_l = {};
    bool restarted = false;
    const auto& touches = Input::touches();
    for (const auto& t : touches) {
        if (t.position.x > static_cast<float>(half)) {
            // With several fingers on one half, only the largest movement of the frame counts, so
            // a resting finger does not cancel a moving one.
            if (t.deltaPosition.magnitude() > t_delta_r.magnitude()) t_delta_r = t.deltaPosition;
        } else {
            if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                // A finger landing on or leaving the left half starts the drag afresh; `restarted`
                // also holds the stick at neutral for this frame.
                t_delta_l_sum = {};
                engine::Log::Info(std::string("phase: ") + engine::TouchPhaseName(t.phase));
                restarted = true;
            }
            if (t.deltaPosition.magnitude() > t_delta_l.magnitude()) t_delta_l = t.deltaPosition;
        }
    }
    // The sum is the finger's travel since the last restart, so the stick is centred where the
    // finger came down and stays deflected while it rests.
    t_delta_l_sum += t_delta_l;

    // Avoids a division by zero when the screen reports no size.
    const float fw = static_cast<float>(width > 0 ? width : 1);
    const float fh = static_cast<float>(height > 0 ? height : 1);
    if (restarted || touches.empty()) {
        in.analog_x = 0.0f;
        in.analog_y = 0.0f;
    } else {
        // On a 5 inch screen 1920 pixels wide, a drag of 64 pixels gives 5 * (64 / 1920) * 3 =
        // 0.5; full deflection is reached at 128 pixels and clamped beyond that.
        in.analog_x = Clamp(screenInch * (t_delta_l_sum.x / fw) * 3.0f, -1.0f, 1.0f);
        in.analog_y = Clamp(screenInch * (t_delta_l_sum.y / fh) * 3.0f, -1.0f, 1.0f);
        // Dead zone on the vertical axis only: 0.2 becomes 0, so a mostly sideways drag does not
        // creep forward or back.
        if (std::fabs(in.analog_y) < 0.25f) in.analog_y = 0.0f;
    }

    // Shifts from the oldest entry so that none is overwritten before it is copied; dtl1 is the
    // newest.
    dtl4 = dtl3;
    dtl3 = dtl2;
    dtl2 = dtl1;
    dtl1 = t_delta_r;
    // Uses this frame's movement and not a sum, so the view stops turning when the finger rests.
    // At 5 inches and 1920 pixels, 96 pixels give 0.05 * 5 * 20 / 3, about 1.67.
    in.look_x = (t_delta_r.x / fw) * screenInch * 20.0f / 3.0f;
    in.look_y = (t_delta_r.y / fh) * screenInch * 20.0f / 3.0f;
    in.inputLastFrame = engine::Time::frameCount();
}

void InputManager::KeyboardSupport() {
    InputData& in = *input;
    struct Binding {
        KeyCode key;
        bool InputData::*flag;
    };
    static const Binding kBindings[] = {
        {KeyCode::A, &InputData::left},  {KeyCode::D, &InputData::right},     {KeyCode::W, &InputData::fwd},
        {KeyCode::S, &InputData::bck},   {KeyCode::Q, &InputData::up},        {KeyCode::E, &InputData::down},
        {KeyCode::Space, &InputData::jump}, {KeyCode::LeftShift, &InputData::run},
        // Desktop players expect the arrows to move as well.
        {KeyCode::UpArrow, &InputData::fwd},  {KeyCode::DownArrow, &InputData::bck},
        {KeyCode::LeftArrow, &InputData::left}, {KeyCode::RightArrow, &InputData::right},
    };
    // While a text field is being typed in (chat), the letters are text, not moves.
    if (engine::InputField::Focused()) {
        // Cleared on each frame of typing, so a move held when the field gained focus does not run
        // on. A key still down afterwards has to be pressed again, since only the press sets its
        // flag.
        for (const auto& b : kBindings) in.*b.flag = false;
        return;
    }
    for (const auto& b : kBindings) {
        // Flags change only on a press or release, so one set by an on-screen button survives
        // frames without key events.
        if (Input::GetKeyDown(b.key)) in.*b.flag = true;
        if (Input::GetKeyUp(b.key)) in.*b.flag = false;
    }
    // Jump or run alone neither locks the cursor nor counts as the first input here.
    if (in.fwd || in.left || in.right || in.bck || in.up || in.down) {
        Input::cursorLocked(true);
        Input::cursorVisible(false);
        RaiseFirstInput();
    }
    // The 180 degree turn: R, or the controller's Y button, while a run is in play.
    if (Input::GetKeyDown(KeyCode::R) || Input::GetKeyDown(KeyCode::JoystickButton3)) {
        RigidbodyFirstPersonController* c = GameState::playerRigidBody.get();
        // A press during a turn in progress is dropped.
        if (c && GameState::gameStarted && !GameState::Paused && !c->Turning180()) c->Don180();
    }
    // Comes after the locking above so that Escape wins within the frame; a move flag still set
    // locks the cursor again on the next one.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        Input::cursorLocked(false);
        Input::cursorVisible(true);
    }
}

void InputManager::RaiseFirstInput() {
    if (firstInput) return;
    // Set before the listeners run, so one that leads back here cannot raise the event twice.
    firstInput = true;
    OnFirstInput.Invoke();
}

// "run" is absent because it drives two flags and is handled by the callers. An unknown name gives
// null, which they ignore.
bool* InputManager::Flag(std::string_view dir) {
    InputData* in = Record();
    if (!in) return nullptr;
    if (dir == "left") return &in->left;
    if (dir == "right") return &in->right;
    if (dir == "fwd") return &in->fwd;
    if (dir == "bck") return &in->bck;
    if (dir == "down") return &in->down;
    if (dir == "up") return &in->up;
    if (dir == "jump") return &in->jump;
    return nullptr;
}

void InputManager::PointerDown(std::string_view dir) {
    if (InputData* in = Record()) {
        if (dir == "run") {
            in->run = true;
            // The run button also moves forward, so PointerUp must clear both flags together.
            in->fwd = true;
        } else if (bool* f = Flag(dir)) {
            *f = true;
        }
    }
    RaiseFirstInput();
}

void InputManager::PointerUp(std::string_view dir) {
    InputData* in = Record();
    if (!in) return;
    if (dir == "run") {
        in->run = false;
        in->fwd = false;
    } else if (bool* f = Flag(dir)) {
        *f = false;
    }
}

void InputManager::ResetInputData() {
    if (InputData* in = Record()) in->ResetInput();
}

void InputManager::DisableControls() {
    enabled(false);
    // Without the reset, a key held at this moment would leave its flag set, as its release is no
    // longer polled.
    ResetInputData();
}

}  // namespace zelto
