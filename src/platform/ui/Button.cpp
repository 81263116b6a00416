/*
 * Turns a permitted click into an onClick event.
 */
#include "platform/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke(*this);
    // True even when onClick has no listeners.
    return true;
}

}  // namespace engine
