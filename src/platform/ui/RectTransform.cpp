/*
 * Resolves anchors, pivot, offsets and scale into actual rectangles by walking up the parents on
 * each call; nothing is cached, so a change to an ancestor shows at once. Solve follows scale and
 * position down from the root canvas and feeds the canvas, screen and scale queries. The rect
 * method has its own recursion because it reports sizes without any scale.
 */
#include "platform/ui/RectTransform.h"

#include <ostream>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace engine {

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "Rect(x " << r.x << ", y " << r.y << ", w " << r.width << ", h " << r.height << ")";
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}
void RectTransform::offsetMin(Vector2 v) {
    // The opposite corner is read before anything is written, since it is derived from the same
    // two fields. With a centred pivot, size 100 and position 0, moving the low edge from -50 to
    // -30 keeps the high edge at 50 and gives size 80 and position 10.
    Vector2 max = offsetMax();
    sizeDelta_ = max - v;
    anchoredPosition_ = {v.x + sizeDelta_.x * pivot_.x, v.y + sizeDelta_.y * pivot_.y};
}
void RectTransform::offsetMax(Vector2 v) {
    Vector2 min = offsetMin();
    sizeDelta_ = v - min;
    anchoredPosition_ = {min.x + sizeDelta_.x * pivot_.x, min.y + sizeDelta_.y * pivot_.y};
}

void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    anchoredPosition_ = {};
    sizeDelta_ = {};
}

RectTransform* RectTransform::parentRect() const {
    // Ancestors without a RectTransform are passed over, so their own position and scale have no
    // effect on the layout.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* r = t->gameObject().GetComponent<RectTransform>()) return r;
    return nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Canvas* RectTransform::rootCanvas() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas() : nullptr;
}

namespace {
Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
}  // namespace

// Recurses up to the root canvas, or to the topmost rectangle when there is none, then applies
// this object's values on the way back. A canvas nested in another is laid out like an ordinary
// rectangle.
RectTransform::Solved RectTransform::Solve() const {
    Solved out;
    // A root canvas is the whole screen (screen-space) or its own sized plane (world-space).
    if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) {
        if (c->renderMode() == Canvas::RenderMode::WorldSpace) {
            out.rect = {-sizeDelta_.x * pivot_.x, -sizeDelta_.y * pivot_.y, sizeDelta_.x, sizeDelta_.y};
            out.pixels = 1;
        } else {
            float k = c->ScaleFactor();
            Vector2 s = ScreenSize();
            // Dividing by the scale factor gives the canvas size in its own units: 1920 pixels at
            // factor 2 are 960 units. The object's own anchors and size are ignored here.
            out.rect = {0, 0, s.x / k, s.y / k};
            out.pixels = k;
        }
        return out;
    }
    Solved p;
    if (RectTransform* pr = parentRect()) p = pr->Solve();
    else p.rect = {0, 0, ScreenSize().x, ScreenSize().y};
    Vector2 psize = p.rect.size();
    Vector2 amin{p.rect.x + psize.x * anchorMin_.x, p.rect.y + psize.y * anchorMin_.y};
    Vector2 amax{p.rect.x + psize.x * anchorMax_.x, p.rect.y + psize.y * anchorMax_.y};
    // The parent's solved rectangle already includes scale, so it is divided out before the anchor
    // span is taken; the cumulative scale is multiplied in again below. A parent 200 wide at scale
    // 0.5 solves to 100, gives 200 here, and a stretched child ends up 100 wide. The zero test
    // avoids a division by zero for widgets scaled to nothing.
    Vector2 localParent{p.scale.x != 0 ? psize.x / p.scale.x : 0, p.scale.y != 0 ? psize.y / p.scale.y : 0};
    Vector2 localSize{(anchorMax_.x - anchorMin_.x) * localParent.x + sizeDelta_.x,
                      (anchorMax_.y - anchorMin_.y) * localParent.y + sizeDelta_.y};
    Vector3 lp = transform().localPosition();
    Vector3 ls = transform().localScale();
    Vector2 offset{(anchoredPosition_.x + lp.x) * p.scale.x, (anchoredPosition_.y + lp.y) * p.scale.y};
    // The pivot's reference point lies at the pivot's fraction of the anchor span: with anchors 0
    // to 1, a pivot of 0.5 and a parent 200 wide it is 100 from the parent's left edge, plus the
    // offset. Scaling below then happens about this point.
    Vector2 pivotPos{amin.x + (amax.x - amin.x) * pivot_.x + offset.x, amin.y + (amax.y - amin.y) * pivot_.y + offset.y};
    out.scale = {p.scale.x * ls.x, p.scale.y * ls.y};
    Vector2 size{localSize.x * out.scale.x, localSize.y * out.scale.y};
    // A negative scale mirrors; keep the rectangle's width positive.
    float x0 = pivotPos.x - size.x * pivot_.x, x1 = x0 + size.x;
    float y0 = pivotPos.y - size.y * pivot_.y, y1 = y0 + size.y;
    out.rect = Rect::MinMax(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    out.pixels = p.pixels;
    return out;
}

// The origin is the pivot, so x and y are zero or negative for a pivot within 0 to 1 and a
// positive size.
Rect RectTransform::rect() const {
    if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) {
        Rect r = Solve().rect;
        return {-r.width * pivot_.x, -r.height * pivot_.y, r.width, r.height};
    }
    Vector2 localParent = {0, 0};
    if (RectTransform* pr = parentRect()) {
        Rect r = pr->rect();
        localParent = r.size();
    } else {
        localParent = ScreenSize();
    }
    Vector2 size{(anchorMax_.x - anchorMin_.x) * localParent.x + sizeDelta_.x,
                 (anchorMax_.y - anchorMin_.y) * localParent.y + sizeDelta_.y};
    return {-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 localParent = ScreenSize();
    if (RectTransform* pr = parentRect()) localParent = pr->rect().size();
    // Removes the part of the size that the anchors already supply. For a target of 300 in a
    // parent 400 wide, anchors 0 to 1 give a sizeDelta of -100, while coinciding anchors give 300.
    if (axis == Axis::Horizontal) sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * localParent.x;
    else sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * localParent.y;
}

Rect RectTransform::GetCanvasRect() const { return Solve().rect; }

Rect RectTransform::GetWorldRect() const {
    Solved s = Solve();
    float k = s.pixels;
    return {s.rect.x * k, s.rect.y * k, s.rect.width * k, s.rect.height * k};
}

// A root canvas starts at scale 1, so neither its own local scale nor its pixel factor is part of
// this product.
Vector2 RectTransform::CumulativeScale() const { return Solve().scale; }

RectTransform& RectOf(GameObject& go) {
    if (auto* r = go.GetComponent<RectTransform>()) return *r;
    return *go.AddComponent<RectTransform>();
}

}  // namespace engine
