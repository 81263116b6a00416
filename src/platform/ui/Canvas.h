#pragma once
// The root of a tree of widgets. Screen-space canvases cover the screen and are drawn and hit in
// sorting order (higher on top; equal orders by creation, later on top). A disabled canvas draws
// nothing and takes no pointer. The scale mode sets how many pixels a canvas unit is: a constant
// factor, or scaled with the screen against a reference resolution (1920x1080 unless the content
// says otherwise), matching width (0), height (1) or in between.
// A canvas nested in another is part of its parent unless it overrides the sorting.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Canvas : public Component {
public:
    ZELTO_CLONEABLE(Canvas)
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    RenderMode renderMode() const { return renderMode_; }
    void renderMode(RenderMode m) { renderMode_ = m; }
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int o) { sortingOrder_ = o; }
    bool overrideSorting() const { return overrideSorting_; }
    void overrideSorting(bool on) { overrideSorting_ = on; }

    ScaleMode scaleMode() const { return scaleMode_; }
    void scaleMode(ScaleMode m) { scaleMode_ = m; }
    float scaleFactor() const { return scaleFactor_; }  // the constant factor
    void scaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1.0f; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void referenceResolution(Vector2 r);
    float matchWidthOrHeight() const { return match_; }
    void matchWidthOrHeight(float m) { match_ = Mathf::Clamp01(m); }

    // Pixels per canvas unit now (root canvases; nested ones report their root's).
    float ScaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas that orders this one: itself when root or overriding, else its parent's.
    const Canvas* sortingCanvas() const;
    // Drawn and hit: enabled, active, and every canvas up to the root enabled.
    bool IsVisible() const;
    uint64_t creationOrder() const { return creation_.value; }
    // Hooks pointer dispatch into the frame once any canvas exists.
    void Awake() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
    Vector2 referenceResolution_{1920, 1080};
    float match_ = 0.5f;
    // A fresh stamp for copies too: a cloned canvas is a newer one.
    struct Stamp {
        uint64_t value = Next();
        Stamp() = default;
        Stamp(const Stamp&) : value(Next()) {}
        static uint64_t Next();
    } creation_;
};

}  // namespace engine
