/*
 * Checks where a LayoutGroup puts the children of a 300x400 panel in column, row and grid form. A
 * helper builds the panel under a canvas; a test then sets the group's properties, runs a layout
 * pass and compares world rectangles with hand-computed pixels. Setting a property is followed by
 * Apply, or by an engine tick in the last test, before a rectangle is read. The y axis points up,
 * so the first child of a column has the highest y.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/LayoutGroup.h"

using namespace engine;

namespace {
using Layouts = uitest::UiTest;

// A 300x400 panel with its lower-left corner at (100, 100) and `n` children of 50x40.
struct Fixture {
    GameObject* panel;
    LayoutGroup* group;
    std::vector<GameObject*> kids;
};
// Anchors and pivot all sit at the lower-left corner, so anchoredPosition is the panel's own
// corner in pixels and the expected values can be worked out from (100, 100). Nothing is laid out
// here: the caller sets its options and applies them.
Fixture Make(GameObject* canvas, LayoutGroup::Kind kind, int n) {
    Fixture f;
    f.panel = GameObject::Create("Panel", &canvas->transform());
    auto& r = RectOf(*f.panel);
    r.SetAnchors({0, 0}, {0, 0});
    r.pivot({0, 0});
    r.anchoredPosition({100, 100});
    r.sizeDelta({300, 400});
    f.group = f.panel->AddComponent<LayoutGroup>(kind);
    for (int i = 0; i < n; ++i) {
        auto* k = GameObject::Create("k" + std::to_string(i), &f.panel->transform());
        RectOf(*k).sizeDelta({50, 40});
        f.kids.push_back(k);
    }
    return f;
}
Rect R(GameObject* go) { return RectOf(*go).GetWorldRect(); }

TEST_F(Layouts, VerticalColumnWithPaddingSpacingAndAlignment) {
    GameObject* c = Canvas("C");
    auto f = Make(c, LayoutGroup::Kind::Vertical, 3);
    // The order is left, right, top, bottom. That leaves an inner area of 300 - 10 - 20 = 270 by
    // 400 - 30 - 0 = 370.
    f.group->padding({10, 20, 30, 0});
    f.group->spacing(5);
    f.group->Apply();
    // Panel top is y = 500; first child's top at 500 - 30.
    EXPECT_EQ(R(f.kids[0]), Rect(110, 430, 50, 40));
    // Each child lies one height plus one gap below the one before: 430 - (40 + 5) = 385, then
    // 340.
    EXPECT_EQ(R(f.kids[1]), Rect(110, 385, 50, 40));
    EXPECT_EQ(R(f.kids[2]), Rect(110, 340, 50, 40));
    // The three children and two gaps form one block of 3 * 40 + 2 * 5 = 130, which is centred as
    // a whole. The first child ends up at x = 220, y = 310.
    f.group->childAlignment(TextAnchor::MiddleCenter);
    f.group->Apply();
    // Inner 270x370 starting at (110, 470 from the top edge); block height 130.
    EXPECT_EQ(R(f.kids[0]), Rect(110 + (270 - 50) / 2.0f, 500 - 30 - (370 - 130) / 2.0f - 40, 50, 40));
    f.kids[1]->SetActive(false);
    f.group->Apply();
    EXPECT_FLOAT_EQ(R(f.kids[2]).yMax(), R(f.kids[0]).yMin() - 5) << "inactive children take no place";
}

TEST_F(Layouts, HorizontalRowControlsAndExpandsChildren) {
    GameObject* c = Canvas("C");
    auto f = Make(c, LayoutGroup::Kind::Horizontal, 3);
    f.group->spacing(15);
    f.group->childControlWidth(true);
    f.group->childForceExpandWidth(true);
    f.group->childControlHeight(true);
    f.group->childForceExpandHeight(true);
    f.group->Apply();
    // Two gaps of 15 leave 270 of the 300 width, so each child gets 90 instead of its own 50, and
    // the next one starts 90 + 15 = 105 further right. The height is the panel's full 400.
    EXPECT_EQ(R(f.kids[0]), Rect(100, 100, 90, 400));
    EXPECT_EQ(R(f.kids[1]), Rect(205, 100, 90, 400));
    EXPECT_EQ(R(f.kids[2]), Rect(310, 100, 90, 400));
    // Reversing swaps the order of the children, not the slots: the last child now takes the
    // leftmost one.
    f.group->reverseArrangement(true);
    f.group->Apply();
    EXPECT_EQ(R(f.kids[2]).x, 100);
}

TEST_F(Layouts, GridTable) {
    struct Case {
        const char* what;
        LayoutGroup::Constraint constraint;
        int count;
        LayoutGroup::Corner corner;
        RectTransform::Axis axis;
        int child;
        Rect expected;
    };
    using C = LayoutGroup::Constraint;
    using K = LayoutGroup::Corner;
    using A = RectTransform::Axis;
    // Cells 80x60, spacing 10x5: three columns fit the 300 width when flexible.
    const Case cases[] = {
        {"flexible 4th goes to row 2", C::Flexible, 0, K::UpperLeft, A::Horizontal, 3, {100, 500 - 60 - 65, 80, 60}},
        {"flexible 3rd ends row 1", C::Flexible, 0, K::UpperLeft, A::Horizontal, 2, {280, 440, 80, 60}},
        {"two columns", C::FixedColumnCount, 2, K::UpperLeft, A::Horizontal, 2, {100, 375, 80, 60}},
        {"two rows, vertical first", C::FixedRowCount, 2, K::UpperLeft, A::Vertical, 1, {100, 375, 80, 60}},
        {"from the upper right", C::FixedColumnCount, 2, K::UpperRight, A::Horizontal, 0, {190, 440, 80, 60}},
        {"from the lower left", C::FixedColumnCount, 2, K::LowerLeft, A::Horizontal, 0, {100, 375 - 65 * 1, 80, 60}},
    };
    // One canvas serves all the cases, so each panel is destroyed and a frame is run before the
    // next one is built at the same spot.
    GameObject* c = Canvas("C");
    for (auto& k : cases) {
        auto f = Make(c, LayoutGroup::Kind::Grid, 5);
        f.group->cellSize({80, 60});
        f.group->gridSpacing({10, 5});
        f.group->constraint(k.constraint);
        // A count of 0 marks the flexible cases, which leave constraintCount alone.
        if (k.count) f.group->constraintCount(k.count);
        // The corner decides where child 0 goes inside the block of cells, while the block stays
        // at the panel's upper left. Five cells in two columns make three rows, 3 * 60 + 2 * 5 =
        // 190 tall, so from the lower left child 0 has y = 500 - 190 = 310. From the upper right
        // it takes the second column, x = 100 + 90 = 190.
        f.group->startCorner(k.corner);
        f.group->startAxis(k.axis);
        f.group->Apply();
        EXPECT_EQ(R(f.kids[static_cast<size_t>(k.child)]), k.expected) << k.what;
        GameObject::Destroy(f.panel);
        Engine::Tick(0.01f);
    }
}

TEST_F(Layouts, ResizeToContentGrowsAScrollListAndRunsEachFrame) {
    GameObject* c = Canvas("C");
    auto f = Make(c, LayoutGroup::Kind::Vertical, 4);
    f.group->spacing(10);
    f.group->padding({0, 0, 5, 5});
    f.group->resizeToContent(true);
    Engine::Tick(0.016f);  // LateUpdate applies it
    // The height of 400 set by Make is replaced by 160 of cells, 30 of gaps and 10 of top and
    // bottom padding, 200 in total.
    EXPECT_FLOAT_EQ(RectOf(*f.panel).rect().height, 4 * 40 + 3 * 10 + 10);
    auto* extra = GameObject::Create("k4", &f.panel->transform());
    RectOf(*extra).sizeDelta({50, 40});
    // No one tells the group about the new child; the next frame's pass has to pick it up and grow
    // the panel to 250.
    Engine::Tick(0.016f);
    EXPECT_FLOAT_EQ(RectOf(*f.panel).rect().height, 5 * 40 + 4 * 10 + 10);
    EXPECT_FLOAT_EQ(R(extra).yMin(), R(f.panel).yMin() + 5) << "the last cell sits on the bottom padding";
}

}  // namespace
