/*
 * Stores the on/off state before telling listeners, and matches the graphic's enabled flag to it
 * on each change.
 */
#include "platform/ui/Toggle.h"

namespace engine {

void Toggle::isOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(*this, on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::graphic(Graphic* g) {
    graphic_.Set(g, *this);
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.Get(*this)) g->enabled(isOn_);
}

// Returns false, changing nothing, when the toggle is not interactable.
bool Toggle::Click() {
    if (!IsInteractable()) return false;
    isOn(!isOn_);
    return true;
}

}  // namespace engine
