/*
 * Checks how pointers find, press, drag and release widgets. Most tests place graphics at known
 * pixels, then either ask UI::Raycast what lies under a point or feed Press, Move and Release with
 * a pointer id and look at what the listeners recorded. One test goes through a scripted input
 * source and engine ticks instead. A hit carries two separate answers: the graphic that was struck
 * and the object that would receive the event.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {
using Pointers = uitest::UiTest;

// Gives the name of the graphic under the point, or a dash when nothing is hit, the same mark the
// table below uses.
std::string HitName(Vector2 p) {
    auto hit = UI::Raycast(p);
    return hit ? hit.graphic->name : "-";
}

TEST_F(Pointers, RaycastOrderTable) {
    // Two canvases overlap at (150, 150); the lower-order one is created last.
    GameObject* top = Canvas("Top", 5);
    GameObject* bottom = Canvas("Bottom", 1);
    ButtonAt("TopBtn", top, 100, 100, 100, 100);
    ButtonAt("BottomBtn", bottom, 100, 100, 300, 300);
    // Within one canvas later siblings are above earlier ones, children above parents.
    ButtonAt("First", bottom, 500, 100, 100, 100);
    // First covers x from 500 to 600 and Second from 550 to 650, so x = 560 is inside both and
    // goes to the later sibling, while x = 520 is inside First alone.
    auto* second = ButtonAt("Second", bottom, 550, 100, 100, 100);
    // The label is a graphic without a handler of its own. A hit on it reports the label as the
    // graphic but the button around it as the target, so captions do not swallow clicks.
    At("SecondLabel", &second->gameObject(), 0, 0, 20, 20)->AddComponent<Text>();
    // A panel that lets pointers through, and one that blocks without a button.
    GameObject* glass = At("Glass", bottom, 800, 100, 100, 100);
    glass->AddComponent<Image>();
    glass->AddComponent<CanvasGroup>()->blocksRaycasts(false);
    ButtonAt("UnderGlass", bottom, 800, 100, 100, 100);
    ButtonAt("UnderWall", bottom, 1000, 100, 100, 100);
    // The wall comes after its button and so lies in front of it. Its plain image stops the
    // pointer with no target to pass it to: the hit has a graphic, but the button behind gets
    // nothing.
    At("Wall", bottom, 1000, 100, 100, 100)->AddComponent<Image>();
    // A graphic that is not a raycast target, and an inactive one.
    auto* decal = At("Decal", bottom, 100, 500, 100, 100)->AddComponent<Image>();
    decal->raycastTarget(false);
    ButtonAt("Hidden", bottom, 300, 500, 100, 100)->gameObject().SetActive(false);

    struct Case {
        Vector2 p;
        // A miss is written as a dash here, whereas a missing target is a null pointer below; the
        // loop turns that into a dash before comparing.
        const char* graphic;
        const char* target;
    };
    const Case cases[] = {
        {{150, 150}, "TopBtn", "TopBtn"},
        {{350, 350}, "BottomBtn", "BottomBtn"},
        {{520, 150}, "First", "First"},
        {{560, 150}, "Second", "Second"},
        {{555, 105}, "SecondLabel", "Second"},
        {{850, 150}, "UnderGlass", "UnderGlass"},
        {{1050, 150}, "Wall", nullptr},
        {{150, 550}, "-", nullptr},
        {{350, 550}, "-", nullptr},
        {{10, 700}, "-", nullptr},
    };
    for (auto& c : cases) {
        auto hit = UI::Raycast(c.p);
        EXPECT_EQ(hit ? hit.graphic->name : "-", c.graphic) << c.p.x << "," << c.p.y;
        EXPECT_EQ(hit.target ? hit.target->name : "-", c.target ? c.target : "-") << c.p.x << "," << c.p.y;
    }
    // A nested canvas that overrides the sorting is a layer of its own.
    GameObject* popup = At("Popup", bottom, 0, 0, 1280, 720);
    auto* pc = popup->AddComponent<engine::Canvas>();
    pc->overrideSorting(true);
    pc->sortingOrder(10);
    // This small button covers the test point (150, 150). With the override its layer has order 10
    // and beats Top's 5; without it the button falls back to Bottom's order of 1 and loses.
    ButtonAt("PopupBtn", popup, 140, 140, 20, 20);
    EXPECT_EQ(HitName({150, 150}), "PopupBtn");
    pc->overrideSorting(false);
    EXPECT_EQ(HitName({150, 150}), "TopBtn") << "without the override it is part of the bottom canvas";
    // The popup has to go before the next checks. It now belongs to the bottom canvas as a later
    // sibling, so its button would be hit there in place of BottomBtn.
    GameObject::Destroy(popup);
    Engine::Tick(0.01f);
    top->GetComponent<engine::Canvas>()->sortingOrder(0);
    EXPECT_EQ(HitName({150, 150}), "BottomBtn") << "sorting order, not creation, decides";
    // Top now has the lower order, 0 against 1, so it can win the point only if the disabled
    // canvas is left out altogether.
    bottom->GetComponent<engine::Canvas>()->enabled(false);
    EXPECT_EQ(HitName({150, 150}), "TopBtn") << "a hidden canvas takes no pointer";
}

TEST_F(Pointers, ADisabledButtonStillBlocksWhatIsBehindIt) {
    GameObject* c = Canvas("C");
    int behind = 0;
    ButtonAt("Behind", c, 0, 0, 100, 100)->AddListener([&] { ++behind; });
    auto* front = ButtonAt("Front", c, 0, 0, 100, 100);
    // The button stays a raycast target. The hit still names it but is flagged as not
    // interactable, and the press ends there instead of falling through to the button behind.
    front->interactable(false);
    auto hit = UI::Raycast({50, 50});
    EXPECT_EQ(hit.target, &front->gameObject());
    EXPECT_FALSE(hit.interactable);
    UI::Press({50, 50});
    UI::Release({50, 50});
    EXPECT_EQ(behind, 0);
}

TEST_F(Pointers, TapClicksOnlyWhenReleasedOverThePressedButton) {
    GameObject* c = Canvas("C");
    int a = 0, b = 0;
    ButtonAt("A", c, 0, 0, 100, 100)->AddListener([&] { ++a; });
    ButtonAt("B", c, 200, 0, 100, 100)->AddListener([&] { ++b; });
    UI::Press({50, 50}, 1);
    // The release point differs from the press point but is still inside A, which is enough for a
    // click.
    UI::Release({60, 60}, 1);
    EXPECT_EQ(a, 1);
    UI::Press({50, 50}, 1);
    // The press belongs to A for as long as pointer 1 is down. Letting go over B therefore clicks
    // neither: A was left and B did not get the press.
    UI::Move({250, 50}, 1);
    UI::Release({250, 50}, 1);
    EXPECT_EQ(a, 1) << "slid off A";
    EXPECT_EQ(b, 0) << "B was not pressed";
}

TEST_F(Pointers, OnScreenControlGetsDownAndUpEvenWhenReleasedElsewhere) {
    GameObject* c = Canvas("C");
    auto* t = At("btnFwd", c, 0, 0, 100, 100)->AddComponent<EventTrigger>();
    // The image gives the raycast something to hit; the trigger beside it then receives the
    // events.
    t->gameObject().AddComponent<Image>();
    std::vector<std::string> seen;
    t->On(EventTriggerType::PointerDown).AddListener([&](const PointerEventData& e) { seen.push_back("down " + std::to_string(e.pointerId)); });
    t->On(EventTriggerType::PointerUp).AddListener([&](const PointerEventData& e) { seen.push_back("up " + std::to_string(e.pointerId)); });
    UI::Press({10, 10}, 3);
    UI::Press({500, 500}, 4);  // another finger elsewhere changes nothing
    // Pointer 3 leaves the control before it is released. The up event must still reach the object
    // that got the down, or a held control would stay on after the finger slid away.
    UI::Move({700, 600}, 3);
    UI::Release({700, 600}, 3);
    UI::Release({500, 500}, 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 3", "up 3"}));
}

TEST_F(Pointers, TouchesFromTheInputStateReachWidgetsEachFrame) {
    GameObject* c = Canvas("C");
    int n = 0;
    ButtonAt("B", c, 0, 0, 100, 100)->AddListener([&] { ++n; });
    auto input = std::make_shared<ScriptedInput>();
    Input::AddSource(input);
    input->TouchBegin(7, {50, 50});
    // The scripted touch is only recorded until a tick reads the input state and turns it into a
    // press, under the touch's own id. The end of the touch likewise needs its own tick before the
    // click is counted.
    Engine::Tick(1 / 60.0f);
    EXPECT_EQ(UI::PressedObject(7), GameObject::Find("B"));
    input->TouchEnd(7);
    Engine::Tick(1 / 60.0f);
    EXPECT_EQ(n, 1);
    // The source was registered with the global Input, not with this test's objects, so it is
    // taken out again here.
    Input::RemoveSource(input);
}

TEST_F(Pointers, DraggingAListCellScrollsInsteadOfClicking) {
    GameObject* c = Canvas("C");
    GameObject* view = At("View", c, 0, 0, 200, 200);
    view->AddComponent<Image>();
    auto* sr = view->AddComponent<ScrollRect>();
    sr->horizontal(false);
    GameObject* content = GameObject::Create("Content", &view->transform());
    auto& cr = RectOf(*content);
    // The content hangs from the view's top edge and is 1000 tall in a 200 tall view, which leaves
    // 800 pixels to scroll. Its anchored y is the distance scrolled: 0 at the top, 800 at the end.
    cr.SetAnchors({0, 1}, {1, 1});
    cr.pivot({0.5f, 1});
    cr.sizeDelta({0, 1000});
    sr->content(&cr);
    int clicks = 0;
    auto* cell = ButtonAt("Cell", content, 0, -100, 200, 100);
    // Anchored to the content's top, the cell covers y from 100 to 200 in the view, so the presses
    // at (100, 150) land on it.
    RectOf(cell->gameObject()).SetAnchors({0, 1}, {0, 1});
    cell->AddListener([&] { ++clicks; });
    EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 1.0f);
    // A short wobble is still a tap.
    UI::Press({100, 150});
    UI::Move({100, 154});
    UI::Release({100, 154});
    EXPECT_EQ(clicks, 1);
    // A real drag moves the content and cancels the click.
    UI::Press({100, 150});
    UI::Move({100, 170});
    // The two moves add up to 100 pixels. The content must follow by all of them, including the
    // stretch covered before the press was known to be a drag. The normalized position runs from 1
    // at the top to 0 at the end, so it becomes 1 - 100 / 800 = 0.875.
    UI::Move({100, 250});
    UI::Release({100, 250});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(cr.anchoredPosition().y, 100) << "moved by the whole drag";
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1 - 100.0f / 800.0f, 1e-5);
    // Clamped at the ends.
    sr->ScrollBy({0, 5000});
    EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 0.0f);
    // Half of the 800 pixel range gives an offset of 400.
    sr->verticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(cr.anchoredPosition().y, 400);
    // Content outside the viewport is not hit.
    cr.anchoredPosition({0, 0});
    auto* far = ButtonAt("Far", content, 0, -900, 200, 100);
    RectOf(far->gameObject()).SetAnchors({0, 1}, {0, 1});
    EXPECT_FALSE(UI::Raycast({100, -750}).graphic);
    EXPECT_EQ(UI::Raycast({100, 150}).target, &cell->gameObject());
}

// A mask clips its subtree for drawing and for pointers; nested masks intersect, and a disabled
// mask clips nothing.
TEST_F(Pointers, RectMaskClipsItsSubtree) {
    GameObject* c = Canvas("C");
    GameObject* frame = At("Frame", c, 100, 100, 400, 100);
    frame->AddComponent<Image>();
    auto* mask = frame->AddComponent<RectMask2D>();
    // The strip starts 300 left of the frame, so in pixels it runs from x = -200 to 800, while the
    // frame shows only 100 to 500.
    GameObject* strip = At("Strip", frame, -300, 0, 1000, 100);
    auto* cell = ButtonAt("Cell", strip, 0, 0, 1000, 100);
    // The inner mask spans x = 400 to 800. Only 400 to 500 also lies inside the frame, hence the
    // clip width of 100 for what is under it.
    GameObject* inner = At("Inner", frame, 300, 0, 400, 100);
    inner->AddComponent<RectMask2D>();
    inner->AddComponent<Image>();
    GameObject* deep = At("Deep", inner, 0, 0, 400, 100);
    deep->AddComponent<Image>();

    // The draw list is fetched anew on each call, so a lookup after the mask is switched off sees
    // the change. An object that is not in the list yields a default item.
    auto itemOf = [](const GameObject* go) {
        for (const UI::DrawItem& d : UI::DrawList())
            if (d.object == go) return d;
        return UI::DrawItem{};
    };
    UI::DrawItem d = itemOf(&cell->gameObject());
    ASSERT_TRUE(d.clipped);
    EXPECT_FLOAT_EQ(d.clip.x, 100);
    EXPECT_FLOAT_EQ(d.clip.width, 400);
    EXPECT_FLOAT_EQ(d.rect.x, -200) << "the rectangle itself is untouched";
    EXPECT_FALSE(itemOf(frame).clipped) << "the mask's own graphics are not clipped by it";
    const UI::DrawItem dd = itemOf(deep);
    ASSERT_TRUE(dd.clipped);
    EXPECT_FLOAT_EQ(dd.clip.x, 400);
    EXPECT_FLOAT_EQ(dd.clip.width, 100) << "the inner mask within the outer";

    EXPECT_EQ(UI::Raycast({150, 150}).target, &cell->gameObject());
    // The point is inside the cell's own rectangle but left of the frame's edge at 100. Once the
    // mask is disabled the same point reaches the cell.
    EXPECT_FALSE(UI::Raycast({50, 150}).graphic) << "the strip past the frame takes no pointer";
    mask->enabled(false);
    EXPECT_FALSE(itemOf(&cell->gameObject()).clipped);
    EXPECT_EQ(UI::Raycast({50, 150}).target, &cell->gameObject());
}

TEST_F(Pointers, SliderFollowsThePointerAndFiresOncePerChange) {
    GameObject* c = Canvas("C");
    GameObject* go = At("Sens", c, 100, 0, 200, 20);
    go->AddComponent<Image>();
    auto* s = go->AddComponent<Slider>();
    s->minValue(0.1f);
    s->maxValue(5);
    std::vector<float> seen;
    // The listener is added after the range is set, so what it records comes from the pointer
    // calls below.
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    UI::Press({200, 10});
    UI::Move({200, 12});  // same x: no change, no event
    UI::Move({300, 12});
    UI::Release({300, 12});
    ASSERT_EQ(seen.size(), 2u);
    // The slider spans x = 100 to 300. Pressing at 200 is halfway, 0.1 + 4.9 * 0.5 = 2.55, and the
    // right end gives the maximum of 5.
    EXPECT_NEAR(seen[0], 0.1f + 4.9f * 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(seen[1], 5.0f);
}

}  // namespace
