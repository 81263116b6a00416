#pragma once
// 2D layout of an interface object, beside its Transform. The object's rectangle is placed in its
// parent's rectangle by anchors (fractions of the parent), a pivot (fraction of itself), an
// anchored position (pivot offset from the anchor point) and a size delta (size beyond the
// anchors' span). The Transform's local x/y position is added to the anchored position and its
// local x/y scale scales the rectangle about the pivot (and its children), so code and animations
// that move or scale a widget's Transform move what is drawn.
// Coordinates: y up, origin bottom-left, like the screen; world rectangles are screen pixels.
#include <algorithm>
#include <iosfwd>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Canvas;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect MinMax(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included on the low side, excluded on the high side, so touching cells share no point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Rect Intersect(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        return MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};
std::ostream& operator<<(std::ostream& os, const Rect& r);

class RectTransform : public Component {
public:
    ZELTO_CLONEABLE(RectTransform)
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(Vector2 v) { anchorMax_ = v; }
    Vector2 pivot() const { return pivot_; }
    void pivot(Vector2 v) { pivot_ = v; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void anchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 v) { sizeDelta_ = v; }
    // Edge offsets from the anchors (lower-left and upper-right corners).
    Vector2 offsetMin() const;
    void offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void offsetMax(Vector2 v);

    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();
    // Sets the size along one axis keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in its own units, relative to the pivot (size without scale).
    Rect rect() const;
    // The rectangle in the root canvas's units (y up, origin at the canvas's lower-left corner).
    Rect GetCanvasRect() const;
    // The rectangle in screen pixels (the root canvas's scale applied). Without a canvas the
    // screen is the parent of the topmost rectangle, at scale 1.
    Rect GetWorldRect() const;
    // Product of the local scales from the root canvas down to this object.
    Vector2 CumulativeScale() const;

    RectTransform* parentRect() const;  // nearest ancestor's RectTransform
    Canvas* canvas() const;             // nearest canvas, this object included
    Canvas* rootCanvas() const;

    struct Solved {
        Rect rect;           // canvas units
        Vector2 scale{1, 1};  // cumulative local scale
        float pixels = 1;     // canvas unit to screen pixels
    };
    Solved Solve() const;

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
};

// The object's RectTransform, added when missing (widgets made from code).
RectTransform& RectOf(GameObject& go);

}  // namespace engine
