#pragma once
// A value between minValue and maxValue (whole numbers optionally). onValueChanged fires once for
// each change of the value after clamping and rounding. Pressing or dragging a pointer on it sets
// the value from the pointer's position along its direction. Optional fill and handle rectangles
// are anchored to the value, so the renderer can draw the child images as they are.
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/WidgetRef.h"

namespace engine {

class Slider : public Selectable {
public:
    ZELTO_CLONEABLE(Slider)
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    void minValue(float v);
    float maxValue() const { return max_; }
    void maxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void wholeNumbers(bool on);
    float value() const { return value_; }
    void value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void normalizedValue(float n);
    Direction direction() const { return direction_; }
    void direction(Direction d) {
        direction_ = d;
        UpdateVisuals();
    }

    RectTransform* fillRect() const { return fill_.Get(*this); }
    void fillRect(RectTransform* r) {
        fill_.Set(r, *this);
        UpdateVisuals();
    }
    void fillRectPath(std::string p) { fill_.SetPath(std::move(p)); }
    RectTransform* handleRect() const { return handle_.Get(*this); }
    void handleRect(RectTransform* r) {
        handle_.Set(r, *this);
        UpdateVisuals();
    }
    void handleRectPath(std::string p) { handle_.SetPath(std::move(p)); }

    std::vector<std::string> HandlerNames() const override { return onValueChanged.HandlerNames(); }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void Awake() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    float Clean(float v) const;
    void SetFromPointer(const PointerEventData& e);
    void UpdateVisuals();
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    Direction direction_ = Direction::LeftToRight;
    WidgetRef<RectTransform> fill_, handle_;
};

}  // namespace engine
