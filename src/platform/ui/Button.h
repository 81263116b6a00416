#pragma once
// A push button: a click (pointer released over it, or a click by name or handler) calls the
// listeners of onClick while the button is interactable.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace engine {

class Button : public Selectable {
public:
    ZELTO_CLONEABLE(Button)

    UIEvent<> onClick;
    // Shorthands for onClick.
    int AddListener(std::function<void()> fn, std::string handlerName = {}) {
        return onClick.AddListener(std::move(fn), std::move(handlerName));
    }
    std::vector<std::string> HandlerNames() const override { return onClick.HandlerNames(); }

    // Clicks as a player would; false (and nothing called) when not interactable.
    bool Click();
    void OnPointerClick(const PointerEventData&) override { Click(); }
};

}  // namespace engine
