/*
 * Drives toggles, sliders, input fields and dropdowns through their setters and through UI clicks,
 * and checks what their events deliver. Listeners append to local vectors, so a lost, repeated or
 * misordered notification shows as a different sequence. Setters get repeated and out-of-range
 * values to pin down when a change counts as one. The parts a widget drives, such as a check mark,
 * fill or label, are read back as well.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace engine;

namespace {
using Widgets = uitest::UiTest;

TEST_F(Widgets, ToggleFiresOncePerChange) {
    auto* t = GameObject::Create("t")->AddComponent<Toggle>();
    auto* check = GameObject::Create("check", &t->transform())->AddComponent<Image>();
    t->graphic(check);
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    t->isOn(true);
    t->isOn(true);
    t->SetIsOnWithoutNotify(false);
    t->isOn(false);
    t->isOn(true);
    // First true: off to on. The repeat changes nothing, the silent off is not reported, and
    // isOn(false) then finds it off already. Second true: on again.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(check->enabled());
    t->isOn(false);
    EXPECT_FALSE(check->enabled()) << "the check mark follows the state";
    t->interactable(false);
    EXPECT_FALSE(t->Click());
    EXPECT_FALSE(t->isOn());
}

TEST_F(Widgets, SliderClampsRoundsAndFiresOncePerChange) {
    auto* s = GameObject::Create("s")->AddComponent<Slider>();
    std::vector<float> seen;
    s->minValue(0.1f);
    s->maxValue(5.0f);
    // Attached after the range is set, so clamping by the range setters is not recorded.
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->value(2.5f);
    s->value(2.5f);
    s->value(99.0f);
    s->value(7.0f);  // clamps to 5 again: no change
    s->value(std::nanf(""));
    // 2.5 fires once, 99 clamps to 5, 7 clamps to the same 5, and NaN falls to the minimum 0.1.
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 5.0f, 0.1f}));
    seen.clear();
    s->wholeNumbers(true);  // 0.1 becomes the smallest whole number in range
    // Rounding 0.1 gives 0, which lies below the minimum, so the value moves up to 1 and the
    // change is reported.
    EXPECT_EQ(seen, std::vector<float>{1.0f});
    s->maxValue(3);
    s->value(2.4f);
    EXPECT_FLOAT_EQ(s->value(), 2.0f);
    s->value(2.2f);
    EXPECT_EQ(seen.back(), 2.0f);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 2.0f), 1) << "2.2 rounds to the same value";
    s->SetValueWithoutNotify(3);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1.0f);
}

TEST_F(Widgets, SliderFillFollowsTheValue) {
    auto* go = GameObject::Create("s");
    auto* s = go->AddComponent<Slider>();
    auto& fill = RectOf(*GameObject::Create("Fill", &go->transform()));
    s->fillRect(&fill);
    s->value(0.25f);
    EXPECT_EQ(fill.anchorMax(), Vector2(0.25f, 1));
    s->direction(Slider::Direction::RightToLeft);
    // From the right, a value of 0.25 fills 0.75 to 1, so the left edge is 1 - 0.25. Changing the
    // direction moves the fill without a new value.
    EXPECT_EQ(fill.anchorMin(), Vector2(0.75f, 0));
}

TEST_F(Widgets, InputFieldLimitsCountCharactersNotBytes) {
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* in;
        const char* out;
    };
    using T = InputField::ContentType;
    // "Çağrı" is 5 characters but 8 bytes in UTF-8. A limit of 0 means none. Dropped characters do
    // not use up the limit: "ab\ncd" with limit 3 still reaches "c". A minus stays only in front,
    // a decimal point only once, and bytes that are not valid UTF-8 count one each.
    const Case cases[] = {
        {T::Standard, 5, "Çağrı Yılmaz", "Çağrı"},
        {T::Standard, 0, "no limit at all", "no limit at all"},
        {T::Standard, 3, "ab\ncd", "abc"},
        {T::IntegerNumber, 0, "-12a3-4", "-1234"},
        {T::DecimalNumber, 0, "3.1.4x", "3.14"},
        {T::Pin, 4, "12-3456", "1234"},
        {T::Alphanumeric, 0, "a b_c9ş", "abc9"},
        {T::Standard, 2, "\xff\xfe\xfd", "\xff\xfe"},
    };
    for (auto& c : cases) {
        auto* f = GameObject::Create("f")->AddComponent<InputField>();
        // Type and limit come before the text, because the text is filtered as it is set.
        f->contentType(c.type);
        f->characterLimit(c.limit);
        f->text(c.in);
        EXPECT_EQ(f->text(), c.out) << c.in;
    }
}

TEST_F(Widgets, InputFieldEventsAndFocus) {
    GameObject* canvas = Canvas("C");
    auto* chat = At("chat", canvas, 0, 0, 300, 40)->AddComponent<InputField>();
    chat->gameObject().AddComponent<Image>();
    auto* label = At("Text", &chat->gameObject(), 0, 0, 300, 40)->AddComponent<Text>();
    auto* hint = At("Placeholder", &chat->gameObject(), 0, 0, 300, 40)->AddComponent<Text>();
    chat->textComponent(label);
    chat->placeholder(hint);
    chat->characterLimit(80);
    std::vector<std::string> changed, ended;
    chat->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
    chat->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    chat->AppendText("ignored");  // not focused
    EXPECT_TRUE(changed.empty());
    EXPECT_TRUE(UI::ClickByName("chat"));
    EXPECT_TRUE(chat->isFocused());
    chat->AppendText("hi");
    chat->AppendText("ş");
    chat->Backspace();
    // Backspace removes the whole two-byte "ş", not its last byte, and reports the change like
    // typing does.
    EXPECT_EQ(changed, (std::vector<std::string>{"hi", "hiş", "hi"}));
    EXPECT_EQ(label->text(), "hi");
    EXPECT_FALSE(hint->enabled());
    // A press elsewhere ends the edit once.
    UI::Press({900, 600});
    UI::Release({900, 600});
    // The press outside already ended the edit, so this call must not report a second end.
    chat->DeactivateInputField();
    EXPECT_EQ(ended, std::vector<std::string>{"hi"});
    chat->text("");
    EXPECT_TRUE(hint->enabled());
    chat->contentType(InputField::ContentType::Password);
    chat->text("secret");
    EXPECT_EQ(label->text(), "******");
}

TEST_F(Widgets, DropdownKeepsItsValueWithinTheOptions) {
    auto* go = GameObject::Create("dd");
    auto* d = go->AddComponent<Dropdown>();
    auto* cap = GameObject::Create("Label", &go->transform())->AddComponent<Text>();
    d->captionText(cap);
    std::vector<int> seen;
    d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
    d->value(3);  // no options yet
    EXPECT_EQ(d->value(), 0);
    d->AddOptions({"Low", "Medium", "High"});
    EXPECT_EQ(cap->text(), "Low");
    d->value(2);
    d->value(7);
    d->value(-1);
    // 7 clamps to the last index 2, which is already selected, so nothing fires; -1 clamps to 0
    // and does. The earlier value(3) on an empty list left 0 and fired nothing.
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    d->options({{"Only", ""}});
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(cap->text(), "Only");
    EXPECT_TRUE(UI::ClickObject(*go));
    EXPECT_TRUE(d->IsExpanded());
    // Option 0 is already selected; choosing it again still closes the list.
    d->SelectOption(0);
    EXPECT_FALSE(d->IsExpanded());
}

}  // namespace
