#pragma once
// Base of the widgets that draw something (Text, Image): a colour and whether pointers hit it.
// Pointers hit the topmost graphic under them that is a raycast target; the event then goes to
// the nearest widget up its hierarchy that takes it (a button's label clicks the button).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void color(const Color& c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool on) { raycastTarget_ = on; }
    RectTransform& rectTransform();

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace engine
