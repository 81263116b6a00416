#pragma once
// Keyboard and controller focus for the code-built menus (the interface has no focus of its own):
// the arrow keys (and W/A/S/D, which the controller's left stick presses) move a ring to the
// nearest button in that direction, Enter (or the controller's A button) clicks it. A scroll view
// follows the focus. Moving the mouse hides the ring until the next arrow key.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
struct Rect;
}

namespace zelto {

class MainMenuFocus : public engine::Component {
public:
    ZELTO_COMPONENT(MainMenuFocus)
    static inline engine::Handle<MainMenuFocus> i;
    engine::Handle<engine::GameObject> focused;

    void Awake() override;
    void Update() override;
    // Moves the focus one step along `dir` (unit axis, screen y up); true when it moved.
    bool Move(engine::Vector2 dir);
    // Clicks the focused button; false when there is none or it cannot be clicked.
    bool Confirm();
    bool RingShown() const;

private:
    void ShowRing();
    engine::Handle<engine::GameObject> ring_;
};

}  // namespace zelto
