/*
 * Checks how anchors, pivot, offsets, transforms and canvas scale combine into the rectangle that
 * is finally drawn. Each test sets these inputs on an object and reads back GetWorldRect, in
 * screen pixels, or GetCanvasRect, in units before the canvas scale. The expected numbers assume a
 * 1280x720 screen with the origin at the lower left. Rectangles are read directly after the
 * setters, with no engine tick between.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace engine;

namespace {
using Rects = uitest::UiTest;

struct AnchorCase {
    const char* what;
    Vector2 aMin, aMax, pivot, pos, size;
    Rect expected;  // pixels in a 1280x720 screen at scale 1
};

// The size is the span between the anchors plus sizeDelta, and the pivot lies at the anchor point
// plus the position. In the bottom-right case the anchor point is (1280, 0), so the pivot is at
// (1220, 40); taking off half of 120x80 gives the corner (1160, 0). Where the anchors are apart,
// as in the left column, the span from 180 to 540 alone makes the height of 360.
TEST_F(Rects, AnchorsPivotsAndOffsetsTable) {
    const AnchorCase cases[] = {
        {"centred 100x50", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"stretch fills", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
        {"stretch with 10px margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 80}, {20, 610, 200, 80}},
        {"bottom-right, pivot centre", {1, 0}, {1, 0}, {.5f, .5f}, {-60, 40}, {120, 80}, {1160, 0, 120, 80}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 100}, {0, 620, 1280, 100}},
        {"left column half height", {0, .25f}, {0, .75f}, {0, .5f}, {0, 0}, {300, 0}, {0, 180, 300, 360}},
    };
    GameObject* canvas = Canvas("C");
    for (auto& c : cases) {
        auto* go = GameObject::Create(c.what, &canvas->transform());
        auto& r = RectOf(*go);
        r.SetAnchors(c.aMin, c.aMax);
        r.pivot(c.pivot);
        r.anchoredPosition(c.pos);
        r.sizeDelta(c.size);
        EXPECT_EQ(r.GetWorldRect(), c.expected) << c.what;
    }
}

TEST_F(Rects, NestedRectsAndOffsetsRoundTrip) {
    GameObject* canvas = Canvas("C");
    GameObject* panel = At("Panel", canvas, 100, 100, 400, 300);
    auto* child = GameObject::Create("Child", &panel->transform());
    auto& r = RectOf(*child);
    r.Stretch();
    // With stretched anchors the offsets are measured from the parent's own corners. The panel
    // spans (100, 100) to (500, 400), so the child runs from (110, 120) to (470, 360). Both
    // offsets are read back after both were set, because setting one must not shift the other.
    r.offsetMin({10, 20});
    r.offsetMax({-30, -40});
    EXPECT_EQ(r.GetWorldRect(), Rect(110, 120, 360, 240));
    EXPECT_EQ(r.offsetMin(), Vector2(10, 20));
    EXPECT_EQ(r.offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(r.rect().size(), Vector2(360, 240));
}

TEST_F(Rects, ScaleWithScreenSizeMatchesWidthHeightOrBetween) {
    GameObject* canvasGo = Canvas("C");
    auto* canvas = canvasGo->GetComponent<engine::Canvas>();
    canvas->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    canvas->referenceResolution({1920, 1080});
    auto* box = GameObject::Create("Box", &canvasGo->transform());
    auto& r = RectOf(*box);
    r.sizeDelta({192, 108});
    // A match of 0 uses the width alone: 1280 / 1920 is two thirds, which turns 192x108 units into
    // 128x72 pixels.
    canvas->matchWidthOrHeight(0);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1280.0f / 1920.0f);
    Rect w = r.GetWorldRect();
    EXPECT_NEAR(w.width, 128, 1e-3);
    EXPECT_NEAR(w.height, 72, 1e-3);
    EXPECT_NEAR(w.center().x, 640, 1e-3);
    Screen::Set(1000, 1000, 96);  // a square screen: width gives 0.52, height 0.926
    canvas->matchWidthOrHeight(1);
    EXPECT_NEAR(canvas->ScaleFactor(), 1000.0f / 1080.0f, 1e-5);
    // Between the two ends the ratios are blended as a geometric mean: the square root of 0.521 *
    // 0.926 is about 0.694, where a plain average would give 0.723.
    canvas->matchWidthOrHeight(0.5f);
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt((1000.0f / 1920.0f) * (1000.0f / 1080.0f)), 1e-5);
    EXPECT_NEAR(r.GetCanvasRect().width, 192, 1e-3) << "canvas units do not change with the screen";
}

TEST_F(Rects, ConstantPixelSizeFactorScalesEverything) {
    GameObject* canvasGo = Canvas("C");
    canvasGo->GetComponent<engine::Canvas>()->scaleFactor(2);
    GameObject* b = At("B", canvasGo, 10, 20, 30, 40);
    // The factor applies to position and size alike, so 10, 20, 30, 40 doubles throughout, while
    // the canvas rectangle keeps the units it was set in.
    EXPECT_EQ(RectOf(*b).GetWorldRect(), Rect(20, 40, 60, 80));
    EXPECT_EQ(RectOf(*b).GetCanvasRect(), Rect(10, 20, 30, 40));
}

TEST_F(Rects, TransformPositionAndScaleMoveWhatIsDrawn) {
    GameObject* canvas = Canvas("C");
    GameObject* knob = At("Knob", canvas, 100, 100, 50, 50);
    // The local position is added on top of the anchored placement and does not replace it: 100 +
    // 30 = 130 and 100 - 10 = 90.
    knob->transform().localPosition({30, -10, 0});
    EXPECT_EQ(RectOf(*knob).GetWorldRect(), Rect(130, 90, 50, 50));
    GameObject* panel = At("Panel", canvas, 0, 0, 200, 200);
    // Scaling leaves the pivot where it is, so the panel grows up and to the right from (0, 0).
    // The inner object's offset is scaled along with its size: 10 becomes 20, and 20 becomes 40.
    panel->transform().localScale({2, 2, 1});  // pivot at its lower-left corner
    GameObject* inner = At("Inner", panel, 10, 10, 20, 20);
    EXPECT_EQ(RectOf(*panel).GetWorldRect(), Rect(0, 0, 400, 400));
    EXPECT_EQ(RectOf(*inner).GetWorldRect(), Rect(20, 20, 40, 40)) << "children scale with their parent";
}

TEST_F(Rects, WithoutACanvasTheScreenIsTheParent) {
    auto* go = GameObject::Create("Loose");
    auto& r = RectOf(*go);
    // The object has no parent at all, so stretching it fills the 1280x720 screen.
    r.Stretch();
    EXPECT_EQ(r.GetWorldRect(), Rect(0, 0, 1280, 720));
    EXPECT_EQ(&RectOf(*go), &r) << "RectOf does not add a second one";
}

}  // namespace
