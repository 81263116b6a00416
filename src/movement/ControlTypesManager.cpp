/*
 * Translates the saved control scheme into the set of on-screen objects that are active. Awake
 * resolves the handles, Start publishes the singleton and calls Reload, which hides everything
 * through DisableAll before showing what the scheme needs. The controls are switched through Show,
 * where HideOnScreen can overrule a request to show one.
 */
#include "movement/ControlTypesManager.h"

#include "movement/ButonManager.h"
#include "movement/SceneRefs.h"
#include "movement/SplitTouchControl.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "shared/GameState.h"

namespace zelto {

namespace {
// With HideOnScreen set, even Show(r, true) deactivates the object. An unresolved handle is
// skipped.
void Show(ControlTypesManager::Ref& r, bool on) {
    if (r) r->SetActive(on && !ControlTypesManager::HideOnScreen);
}
}  // namespace

// Returns pointers to the members themselves. A control missing from this list is not hidden by
// DisableAll and would stay visible across scheme changes.
std::array<ControlTypesManager::Ref*, 10> ControlTypesManager::All() {
    return {&joystick_leftWheel, &joystick_leftWheel_autowalk, &joystick_dpad, &joystick_jump, &joystick_jump_pnl,
            &joystick_180,       &tap_left,                    &tap_right,     &tap_leftHalf,  &tap_rightHalf};
}

void ControlTypesManager::Awake() {
// The member name serves three times: as the handle, as the text passed to ResolveInto and as the
// path field in `paths`. A handle that is already set is kept.
#define ZELTO_RESOLVE(f) \
    if (!f) ResolveInto(*this, #f, paths.f, f);
    ZELTO_RESOLVE(joystick_leftWheel)
    ZELTO_RESOLVE(joystick_leftWheel_autowalk)
    ZELTO_RESOLVE(joystick_dpad)
    ZELTO_RESOLVE(joystick_jump)
    ZELTO_RESOLVE(joystick_jump_pnl)
    ZELTO_RESOLVE(joystick_180)
    ZELTO_RESOLVE(tap_left)
    ZELTO_RESOLVE(tap_right)
    ZELTO_RESOLVE(tap_leftHalf)
    ZELTO_RESOLVE(tap_rightHalf)
#undef ZELTO_RESOLVE
}

void ControlTypesManager::Start() {
    i = this;
    Reload();
}

void ControlTypesManager::DisableAll() {
    for (Ref* r : All()) Show(*r, false);
    // Keeps a half still pressed at the moment of the switch from steering on under the next
    // scheme.
    ButonManager::ResetTapController();
    if (SplitTouchControl::i) SplitTouchControl::i->gameObject().SetActive(false);
}

void ControlTypesManager::Reload() {
    DisableAll();
    switch (Prefs::ControlType()) {
        case ControlTypes::Tap:
            // Tap leaves GameState::TapMode as it is, while the other three schemes here clear it.
            Show(tap_left, true);
            Show(tap_right, true);
            break;
        case ControlTypes::Standart:
            Show(joystick_jump, true);
            Show(joystick_jump_pnl, true);
            Show(joystick_dpad, true);
            GameState::TapMode = false;
            break;
        case ControlTypes::Analog:
            Show(joystick_jump, true);
            Show(joystick_jump_pnl, true);
            Show(joystick_leftWheel, true);
            GameState::TapMode = false;
            break;
        case ControlTypes::Autowalk:
            Show(joystick_jump, true);
            Show(joystick_jump_pnl, true);
            GameState::TapMode = false;
            break;
        default:
            break;
    }
}

// Does not hide the rest first: after Standart, for example, the d-pad stays visible beside the
// wheel.
void ControlTypesManager::ShowAll() {
    Show(joystick_leftWheel, true);
    Show(joystick_jump, true);
    Show(joystick_180, false);
}

}  // namespace zelto
