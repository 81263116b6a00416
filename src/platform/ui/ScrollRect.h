#pragma once
// A scrolling view: the content rectangle moves inside the viewport (its own rectangle unless a
// viewport is set) by dragging, the wheel or by setting the normalized position (x: 0 left,
// 1 right; y: 0 bottom, 1 top). Clamped and elastic views keep the content covering the viewport
// (the content's top-left corner stays put when it is smaller). Pointers outside the viewport
// do not reach the content.
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/WidgetRef.h"

namespace engine {

class ScrollRect : public Component, public PointerHandler {
public:
    ZELTO_CLONEABLE(ScrollRect)
    enum class MovementType { Unrestricted, Elastic, Clamped };

    UIEvent<Vector2> onValueChanged;

    RectTransform* content() const { return content_.Get(*this); }
    void content(RectTransform* r) { content_.Set(r, *this); }
    void contentPath(std::string p) { content_.SetPath(std::move(p)); }
    RectTransform* viewport() const;  // the set viewport, else this object's rectangle
    void viewport(RectTransform* r) { viewport_.Set(r, *this); }
    void viewportPath(std::string p) { viewport_.SetPath(std::move(p)); }

    bool horizontal() const { return horizontal_; }
    void horizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void vertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    void movementType(MovementType m) { movementType_ = m; }
    float scrollSensitivity() const { return sensitivity_; }
    void scrollSensitivity(float s) { sensitivity_ = s; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void normalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    void horizontalNormalizedPosition(float p);
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float p);

    // Moves the content by a distance in screen pixels (a drag); the wheel scrolls by notches.
    void ScrollBy(Vector2 pixels);
    void Scroll(float notches);
    void StopMovement() {}

    bool HandlesDrag() const override { return true; }
    void OnDrag(const PointerEventData& e) override { ScrollBy(e.delta); }
    void LateUpdate() override;

private:
    void MoveContent(Vector2 canvasUnits);
    void Clamp();
    void Notify(Vector2 before);
    WidgetRef<RectTransform> content_, viewport_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movementType_ = MovementType::Clamped;
    float sensitivity_ = 20;
};

}  // namespace engine
