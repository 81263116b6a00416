#pragma once
// Base of the widgets a player operates (Button, Toggle, Slider, InputField, Dropdown). A
// selectable is usable when its own interactable flag is on, it is active and enabled, every
// canvas group above it allows interaction and its canvas is shown.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

class RectTransform;

class Selectable : public Component, public PointerHandler {
public:
    bool interactable() const { return interactable_; }
    void interactable(bool on) { interactable_ = on; }
    bool IsInteractable() const;
    // Names of the handlers bound to this widget's events.
    virtual std::vector<std::string> HandlerNames() const { return {}; }
    bool HasHandler(const std::string& name) const;
    bool HandlesPress() const override { return true; }
    RectTransform& rectTransform();

private:
    bool interactable_ = true;
};

}  // namespace engine
