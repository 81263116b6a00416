/*
 * Keeps a number inside a range and mirrors it in the anchors of the fill and handle. Setters and
 * pointer input end in Set, which cleans the value, stores it, redraws and then notifies, so a
 * listener already sees the new state. Range changes run the current value through Set again.
 */
#include "platform/ui/Slider.h"

#include <cmath>

namespace engine {

float Slider::Clean(float v) const {
    // NaN and infinities become min_, since NaN would pass through a clamp. The ends are sorted
    // next because min_ may be above max_.
    if (!std::isfinite(v)) v = min_;
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    // Rounding may leave the range, so it is clamped to the whole numbers inside: in 0.5 to 3.7,
    // 3.6 rounds to 4 and becomes 3. A range holding none, such as 0.2 to 0.8, skips this.
    if (whole_ && std::ceil(lo) <= std::floor(hi)) v = Mathf::Clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::Set(float v, bool notify) {
    float c = Clean(v);
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(*this, value_);
}

void Slider::minValue(float v) {
    if (!std::isfinite(v) || v == min_) return;
    min_ = v;
    Set(value_, true);
    // Set returns early when the value stays the same, yet its fraction of the range has changed,
    // so the anchors need updating here too.
    UpdateVisuals();
}

void Slider::maxValue(float v) {
    if (!std::isfinite(v) || v == max_) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::wholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::normalizedValue(float n) { value(min_ + (max_ - min_) * Mathf::Clamp01(n)); }

void Slider::SetFromPointer(const PointerEventData& e) {
    // Scripted events carry the widget's centre, not a chosen point, and would push the slider to
    // its middle.
    if (e.scripted || !IsInteractable()) return;
    Rect r = RectOf(gameObject()).GetWorldRect();
    float t = 0;
    switch (direction_) {
        case Direction::LeftToRight: t = r.width > 0 ? (e.position.x - r.x) / r.width : 0; break;
        case Direction::RightToLeft: t = r.width > 0 ? 1 - (e.position.x - r.x) / r.width : 0; break;
        case Direction::BottomToTop: t = r.height > 0 ? (e.position.y - r.y) / r.height : 0; break;
        case Direction::TopToBottom: t = r.height > 0 ? 1 - (e.position.y - r.y) / r.height : 0; break;
    }
    normalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e); }

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
    bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    if (RectTransform* f = fill_.Get(*this)) {
        Vector2 lo{0, 0}, hi{1, 1};
        // Only one edge of the fill moves: at n 0.25, LeftToRight spans 0 to 0.25 and RightToLeft
        // 0.75 to 1.
        float& a = horizontal ? (reversed ? lo.x : hi.x) : (reversed ? lo.y : hi.y);
        a = reversed ? 1 - n : n;
        f->SetAnchors(lo, hi);
    }
    if (RectTransform* h = handle_.Get(*this)) {
        float p = reversed ? 1 - n : n;
        Vector2 lo = h->anchorMin(), hi = h->anchorMax();
        if (horizontal) lo.x = hi.x = p;
        else lo.y = hi.y = p;
        h->SetAnchors(lo, hi);
    }
}

}  // namespace engine
