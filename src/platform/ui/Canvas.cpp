/*
 * Works out how a canvas scales, sorts and shows by walking up the transform parents on each call,
 * with no cached result to refresh after reparenting. Scale comes from the outermost canvas, while
 * sorting climbs only until a canvas overrides it or is the root. Visibility needs every canvas on
 * the way up to be enabled.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"

namespace engine {

uint64_t Canvas::Stamp::Next() {
    static uint64_t n = 0;
    return ++n;
}

void Canvas::Awake() { UI::Install(); }

void Canvas::referenceResolution(Vector2 r) {
    // A zero or negative size is ignored and the old value stays, because ScaleFactor divides by
    // both parts.
    if (r.x > 0 && r.y > 0) referenceResolution_ = r;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* p = t->gameObject().GetComponent<Canvas>()) c = p;
    return const_cast<Canvas*>(c);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

const Canvas* Canvas::sortingCanvas() const {
    if (overrideSorting_ || isRootCanvas()) return this;
    Transform* t = transform().parent();
    for (; t; t = t->parent())
        if (auto* p = t->gameObject().GetComponent<Canvas>()) return p->sortingCanvas();
    return this;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->ScaleFactor();
    if (renderMode_ == RenderMode::WorldSpace) return 1.0f;
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (w <= 0 || h <= 0) return 1.0f;
    float lw = std::log2(w / referenceResolution_.x), lh = std::log2(h / referenceResolution_.y);
    // Blends the two ratios as logarithms: 3840x1080 against 1920x1080 gives lw 1 and lh 0, so
    // match 0.5 yields 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * match_);
}

bool Canvas::IsVisible() const {
    if (!isActiveAndEnabled()) return false;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* p = t->gameObject().GetComponent<Canvas>(); p && !p->enabled()) return false;
    return true;
}

}  // namespace engine
