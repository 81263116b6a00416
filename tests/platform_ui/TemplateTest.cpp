/*
 * Clones an inactive widget subtree and checks what a copy takes along and what stays with the
 * original. The fixture builds a canvas, a list and a template cell whose button is bound to a
 * handler by name; Copy clones that cell, gives it its own id and then activates it. Clicks go
 * through the UI lookups, and the handlers append ids to one static log that SetUp empties, so a
 * test can compare the order in which cells answered.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace engine;

namespace {

// A list cell component, like a server button: it registers the handler its button names.
class Cell : public Component {
public:
    ZELTO_CLONEABLE(Cell)
    std::string id;
    static std::vector<std::string>& Log() {
        static std::vector<std::string> v;
        return v;
    }
    void Awake() override {
        // Each cell registers the same name, so the name alone cannot tell cells apart. The lambda
        // reads id at click time, which lets Copy assign it after cloning.
        UI::RegisterHandler("OnCellClicked", [this] { Log().push_back(id); }, this);
    }
};

class Templates : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Cell::Log().clear();
        canvas = Canvas("C");
        list = At("List", canvas, 0, 0, 400, 400);
        tmpl = At("cellTemplate", list, 0, 0, 100, 30);
        tmpl->AddComponent<Image>();
        auto* b = tmpl->AddComponent<Button>();
        b->onClick.AddBinding("OnCellClicked");
        tmpl->AddComponent<Cell>()->id = "template";
        At("Label", tmpl, 0, 0, 100, 30)->AddComponent<Text>()->text("tmpl");
        tmpl->SetActive(false);
    }
    // The name and id are set before activation, so a cell that can be clicked already has its
    // own. Copy("a") is found as "cell-a".
    GameObject* Copy(const std::string& id) {
        GameObject* go = GameObject::Instantiate(*tmpl, &list->transform());
        go->name = "cell-" + id;
        go->GetComponent<Cell>()->id = id;
        go->SetActive(true);
        return go;
    }
    GameObject* canvas = nullptr;
    GameObject* list = nullptr;
    GameObject* tmpl = nullptr;
};

TEST_F(Templates, CopiesKeepBindingsAndEachReachesItsOwnCell) {
    GameObject* a = Copy("a");
    GameObject* b = Copy("b");
    EXPECT_EQ(a->GetComponent<Button>()->HandlerNames(), std::vector<std::string>{"OnCellClicked"});
    EXPECT_TRUE(UI::ClickByName("cell-b"));
    EXPECT_TRUE(UI::ClickByName("cell-a"));
    // Clicked in the reverse of creation order: two clicks landing on one cell, or answers in
    // creation order, would give another log.
    EXPECT_EQ(Cell::Log(), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(UI::ClickByName("cellTemplate")) << "the template stays inactive";
    (void)b;
}

TEST_F(Templates, RuntimeListenersStayWithTheWidgetTheyWereAddedTo) {
    int onTemplate = 0, onA = 0;
    tmpl->GetComponent<Button>()->AddListener([&] { ++onTemplate; }, "TemplateOnly");
    GameObject* a = Copy("a");
    a->GetComponent<Button>()->AddListener([&] { ++onA; }, "Select-a");
    GameObject* b = Copy("b");
    EXPECT_EQ(a->GetComponent<Button>()->HandlerNames(), (std::vector<std::string>{"OnCellClicked", "Select-a"}));
    EXPECT_EQ(b->GetComponent<Button>()->HandlerNames(), std::vector<std::string>{"OnCellClicked"});
    EXPECT_TRUE(UI::ClickByName("cell-b"));
    EXPECT_EQ(onA, 0);
    EXPECT_EQ(onTemplate, 0);
    EXPECT_TRUE(UI::ClickByHandler("Select-a"));
    EXPECT_EQ(onA, 1);
    // ClickByHandler presses the whole button, so a's named binding ran beside "Select-a" and
    // logged "a" after b's entry.
    EXPECT_EQ(Cell::Log(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(Templates, CopiedWidgetsPointAtTheirOwnChildren) {
    auto* ddGo = At("dd", tmpl, 0, 0, 10, 10);
    auto* dd = ddGo->AddComponent<Dropdown>();
    auto* cap = At("Caption", ddGo, 0, 0, 10, 10)->AddComponent<Text>();
    dd->captionText(cap);
    dd->AddOptions({"Easy", "Normal"});
    auto* shared = At("SharedLabel", canvas, 0, 0, 10, 10)->AddComponent<Text>();
    auto* field = At("field", tmpl, 0, 0, 10, 10)->AddComponent<InputField>();
    field->placeholder(shared);  // outside the template: copies share it

    GameObject* a = Copy("a");
    auto* ddA = a->transform().Find("dd")->gameObject().GetComponent<Dropdown>();
    ddA->value(1);
    // A reference to a child inside the template has to be redirected to the copy's child;
    // otherwise value(1) would write "Normal" into the template's caption.
    EXPECT_EQ(ddA->captionText(), a->transform().Find("dd/Caption")->gameObject().GetComponent<Text>());
    EXPECT_EQ(ddA->captionText()->text(), "Normal");
    EXPECT_EQ(cap->text(), "Easy") << "the template's caption is untouched";
    auto* fieldA = a->transform().Find("field")->gameObject().GetComponent<InputField>();
    EXPECT_EQ(fieldA->placeholder(), shared);
}

TEST_F(Templates, ACopyStartsWithoutTheOriginalsFocusOrOpenList) {
    auto* field = At("nick", canvas, 0, 0, 10, 10)->AddComponent<InputField>();
    field->ActivateInputField();
    ASSERT_TRUE(field->isFocused());
    // Copied while the field has focus, so the flag is there to be carried over by mistake.
    GameObject* copy = GameObject::Instantiate(field->gameObject(), &canvas->transform());
    EXPECT_FALSE(copy->GetComponent<InputField>()->isFocused());
    EXPECT_EQ(InputField::Focused(), field);
}

}  // namespace
