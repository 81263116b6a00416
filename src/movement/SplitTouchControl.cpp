/*
 * Publishes the component through `i`, where the movement controller polls it, and drops all touch
 * state on disable.
 */
#include "movement/SplitTouchControl.h"

#include "movement/InputManager.h"
#include "movement/SceneRefs.h"
#include "movement/UiText.h"

namespace zelto {

void SplitTouchControl::Awake() { i = this; }

void SplitTouchControl::Start() {
    screenInch = InputManager::getScreenInch();
    // Unresolved paths are skipped without shifting the numbers of later labels.
    for (size_t k = 0; k < dbgTextPaths.size(); ++k)
        if (engine::GameObject* go = ResolveObject(*this, dbgTextPaths[k])) SetUiText(*go, "dbg" + std::to_string(k));
}

void SplitTouchControl::OnDisable() {
    dt = dt2 = dt3 = {};
    jump = false;
    touchStart.clear();
}

}  // namespace zelto
