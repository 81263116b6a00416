/*
 * Schedules one hide per activation: controlStart drops when the delay begins and rises again as
 * the object is deactivated, ready for the next time.
 */
#include "level/objects/HideThis.h"

#include "platform/core/GameObject.h"

namespace zelto {

void HideThis::FixedUpdate() {
    if (!controlStart) return;
    controlStart = false;
    Invoke([this] { Gizle(); }, static_cast<float>(thisTime), "Gizle");
}

void HideThis::Gizle() {
    gameObject().SetActive(false);
    controlStart = true;
}

}  // namespace zelto
