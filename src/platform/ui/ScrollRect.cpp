/*
 * Scrolls by changing the content's anchored position; the scroll position itself is not stored
 * but worked out from the two rectangles on each call. Drags and wheel notches pass through
 * ScrollBy, which moves, clamps and then notifies, while the normalized setters compute the offset
 * and move directly. Both take the position before moving, so that Notify can tell whether it
 * changed.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/GameObject.h"

namespace engine {

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.Get(*this)) return v;
    return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::MoveContent(Vector2 d) {
    RectTransform* c = content();
    if (!c) return;
    // The distance is in canvas units but anchoredPosition is in the parent's, so a move of 30
    // under a scale of 2 adds 15. An axis scaled to 0 is left alone, as dividing would give
    // infinity.
    Vector2 s{1, 1};
    if (RectTransform* p = c->parentRect()) s = p->CumulativeScale();
    Vector2 a = c->anchoredPosition();
    if (s.x != 0) a.x += d.x / s.x;
    if (s.y != 0) a.y += d.y / s.y;
    c->anchoredPosition(a);
}

namespace {
bool Bounds(const ScrollRect& sr, Rect& v, Rect& c) {
    RectTransform* content = sr.content();
    RectTransform* view = sr.viewport();
    if (!content || !view) return false;
    v = view->GetCanvasRect();
    c = content->GetCanvasRect();
    return true;
}
}  // namespace

float ScrollRect::horizontalNormalizedPosition() const {
    Rect v, c;
    if (!Bounds(*this, v, c)) return 0;
    float hidden = c.width - v.width;
    if (hidden <= 0) return v.x > c.x ? 1.0f : 0.0f;
    return (v.x - c.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect v, c;
    if (!Bounds(*this, v, c)) return 0;
    float hidden = c.height - v.height;
    if (hidden <= 0) return v.y > c.y ? 1.0f : 0.0f;
    return (v.y - c.y) / hidden;
}

void ScrollRect::horizontalNormalizedPosition(float p) {
    Rect v, c;
    if (!Bounds(*this, v, c)) return;
    float hidden = c.width - v.width;
    if (hidden <= 0) return;
    if (movementType_ != MovementType::Unrestricted) p = Mathf::Clamp01(p);
    Vector2 before = normalizedPosition();
    // Solves the getter's formula for c.x: with v.x 0, 200 hidden and p 0.25, the content's left
    // edge goes to -50.
    MoveContent({(v.x - p * hidden) - c.x, 0});
    Notify(before);
}

void ScrollRect::verticalNormalizedPosition(float p) {
    Rect v, c;
    if (!Bounds(*this, v, c)) return;
    float hidden = c.height - v.height;
    if (hidden <= 0) return;
    if (movementType_ != MovementType::Unrestricted) p = Mathf::Clamp01(p);
    Vector2 before = normalizedPosition();
    MoveContent({0, (v.y - p * hidden) - c.y});
    Notify(before);
}

// Each axis notifies by itself, so changing both fires the event twice.
void ScrollRect::normalizedPosition(Vector2 p) {
    horizontalNormalizedPosition(p.x);
    verticalNormalizedPosition(p.y);
}

void ScrollRect::Clamp() {
    // Elastic gets the same hard limit as Clamped.
    if (movementType_ == MovementType::Unrestricted) return;
    Rect v, c;
    if (!Bounds(*this, v, c)) return;
    Vector2 d{};
    if (horizontal_) {
        float hidden = c.width - v.width;
        if (hidden <= 0) d.x = v.x - c.x;
        else d.x = Mathf::Clamp(c.x, v.x - hidden, v.x) - c.x;
    }
    if (vertical_) {
        float hidden = c.height - v.height;
        // y grows upwards, so content shorter than the viewport is held by its top edge. Taller
        // content, say 300 in a viewport of 100 at y 0, keeps c.y between -200 and 0.
        if (hidden <= 0) d.y = v.yMax() - c.yMax();
        else d.y = Mathf::Clamp(c.y, v.y - hidden, v.y) - c.y;
    }
    if (d.x != 0 || d.y != 0) MoveContent(d);
}

void ScrollRect::Notify(Vector2 before) {
    Vector2 now = normalizedPosition();
    if (!(now == before)) onValueChanged.Invoke(*this, now);
}

void ScrollRect::ScrollBy(Vector2 pixels) {
    RectTransform* c = content();
    if (!c) return;
    float k = c->Solve().pixels;
    Vector2 d{horizontal_ ? pixels.x / k : 0, vertical_ ? pixels.y / k : 0};
    Vector2 before = normalizedPosition();
    MoveContent(d);
    Clamp();
    Notify(before);
}

// A notch up (positive) shows what is above: the content moves down.
void ScrollRect::Scroll(float notches) {
    RectTransform* c = content();
    if (!c) return;
    float k = c->Solve().pixels;
    // Multiplying by k cancels the division in ScrollBy, so a notch moves sensitivity_ canvas
    // units at any screen scale.
    ScrollBy({0, -notches * sensitivity_ * k});
}

// Corrects the content after outside moves or resizes, without firing onValueChanged.
void ScrollRect::LateUpdate() { Clamp(); }

}  // namespace engine
