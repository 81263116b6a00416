/*
 * Builds user interfaces from JSON documents and checks that the widgets, bindings, references and
 * layout come out as written. Load parses a document, registers it as the scene "ui" and loads
 * that scene at once, after which the tests look objects up by path. Handlers named in a document
 * are registered with UI by the test itself. Faulty fields must be logged without stopping the
 * rest of the document from being built. The scene registry is global and is cleared before and
 * after the tests.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace engine;

namespace {

// Document shared by two tests, which depend on its names and numbers. References such as
// "graphic", "fillRect", "captionText" and "content" are paths that start below the object holding
// the component, for example "Viewport/Content" under List.
const char* kMenu = R"json({
  "objects": [
    { "name": "HUD", "components": [
        { "type": "Canvas", "sortingOrder": 3, "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
          "matchWidthOrHeight": 1 } ],
      "children": [
        { "name": "Scoreboard", "components": [
            { "type": "RectTransform", "anchors": "stretch" },
            { "type": "CanvasGroup", "alpha": 0.5 },
            { "type": "VerticalLayoutGroup", "spacing": 10, "padding": [5, 5, 5, 5] } ],
          "children": [
            { "name": "btnTryAgain", "components": [
                { "type": "RectTransform", "size": [300, 80] },
                { "type": "Image", "sprite": "button_green", "color": "#00ae2eff" },
                { "type": "Button", "onClick": ["OnTryAgain", { "handler": "ControlTypeDegistir", "arg": 4 }] } ],
              "children": [
                { "name": "Text", "components": [
                    { "type": "RectTransform", "anchors": "stretch" },
                    { "type": "Text", "text": "<b>TRY AGAIN</b>", "fontSize": 36, "alignment": "MiddleCenter" } ] } ] },
            { "name": "acceptToggle", "components": [
                { "type": "Toggle", "isOn": false, "graphic": "Check", "onValueChanged": ["On_AcceptToggle"] } ],
              "children": [ { "name": "Check", "components": [ { "type": "Image" } ] } ] },
            { "name": "sldSensivitySlider", "components": [
                { "type": "Slider", "minValue": 0.1, "maxValue": 5, "value": 1, "fillRect": "Fill",
                  "onValueChanged": ["On_SensivitySlider"] } ],
              "children": [ { "name": "Fill", "components": [ { "type": "RectTransform" } ] } ] },
            { "name": "quality", "components": [
                { "type": "Dropdown", "options": ["Low", { "text": "High", "sprite": "hi" }], "value": 1,
                  "captionText": "Label" } ],
              "children": [ { "name": "Label", "components": [ { "type": "Text" } ] } ] },
            { "name": "nick", "components": [
                { "type": "InputField", "characterLimit": 15, "text": "a very long nickname here",
                  "textComponent": "Text", "onEndEdit": ["OnNickChanged"] } ],
              "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] }
          ] },
        { "name": "btnJump", "components": [
            { "type": "RectTransform", "anchors": "bottom-right", "anchoredPosition": [-100, 100], "size": [120, 120] },
            { "type": "Image" },
            { "type": "EventTrigger", "triggers": {
                "PointerDown": [{ "handler": "PointerDown", "arg": "jump" }],
                "PointerUp": [{ "handler": "PointerUp", "arg": "jump" }] } } ] },
        { "name": "List", "components": [
            { "type": "RectTransform", "size": [400, 300] },
            { "type": "ScrollRect", "horizontal": false, "content": "Viewport/Content" } ],
          "children": [
            { "name": "Viewport", "components": [ { "type": "RectTransform", "anchors": "stretch" } ],
              "children": [
                { "name": "Content", "components": [
                    { "type": "RectTransform", "anchors": "top-stretch", "pivot": [0.5, 1], "size": [0, 900] },
                    { "type": "GridLayoutGroup", "cellSize": [100, 100], "spacing": [5, 5] } ],
                  "children": [
                    { "name": "cellTemplate", "active": false, "components": [
                        { "type": "Image" }, { "type": "Button", "onClick": ["OnCellClicked"] } ] } ] } ] } ] }
      ] }
  ]
})json";

class Content : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Makes the UI component types known to the scene loader, so it must come before a
        // document that uses them is loaded.
        UI::RegisterContent();
        SceneManager::ClearRegistry();
    }
    void TearDown() override {
        // The registered scene holds a copy of its document, and clearing the registry keeps it
        // from reaching another test.
        SceneManager::ClearRegistry();
        UiTest::TearDown();
    }
    static void Load(const char* json) {
        Json doc = Json::parse(json);
        // The loader function is stored in the registry and can run after Load has returned, so it
        // captures the document by value.
        SceneManager::Register("ui", [doc](Scene& s) { SceneLoader::Load(s, doc, "ui.json"); });
        ASSERT_NE(SceneManager::LoadSceneImmediate("ui"), nullptr);
    }
    // Returns null both when the path finds no object and when the object lacks the component, so
    // tests that dereference the result directly rely on the document being loaded.
    template <class T>
    static T* Get(const char* path) {
        GameObject* go = GameObject::Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
};

TEST_F(Content, WidgetsAndBindingsComeFromTheDocument) {
    std::vector<std::string> calls;
    // h is captured by value and points to a string literal, so it stays valid after the loop.
    // calls is captured by reference and has to outlive the clicks.
    for (const char* h : {"OnTryAgain", "On_AcceptToggle", "On_SensivitySlider", "OnNickChanged", "PointerDown", "PointerUp"})
        UI::RegisterHandler(h, [&calls, h](const UICall& c) { calls.push_back(std::string(h) + " " + c.arg.dump()); });
    UI::RegisterHandler("ControlTypeDegistir", [&](const UICall& c) { calls.push_back("CT " + c.arg.dump()); });
    Load(kMenu);
    // front() is evaluated only when the check fails, that is, when there is at least one entry to
    // show.
    EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front().text;

    auto* canvas = Get<engine::Canvas>("HUD");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), 3);
    // matchWidthOrHeight is 1, so only the height counts: 720 / 1080 gives about 0.667.
    EXPECT_NEAR(canvas->ScaleFactor(), 720.0f / 1080.0f, 1e-6);
    EXPECT_EQ(Get<Text>("btnTryAgain/Text")->PlainText(), "TRY AGAIN");
    EXPECT_EQ(Get<Image>("btnTryAgain")->sprite(), "button_green");

    ASSERT_TRUE(UI::ClickByName("btnTryAgain"));
    // Both bindings run in document order, the first without an argument (null) and the second
    // with its fixed 4. The list was not cleared after loading, so this also proves that applying
    // the initial toggle, slider and text values fired no handler.
    EXPECT_EQ(calls, (std::vector<std::string>{"OnTryAgain null", "CT 4"}));
    calls.clear();
    ASSERT_TRUE(UI::ClickByHandler("On_AcceptToggle"));
    EXPECT_TRUE(Get<Toggle>("acceptToggle")->isOn());
    // The image named by "graphic" follows the state of the toggle.
    EXPECT_TRUE(Get<Image>("acceptToggle/Check")->enabled());
    EXPECT_EQ(calls, std::vector<std::string>{"On_AcceptToggle true"}) << "the event's value when no argument is bound";
    calls.clear();

    auto* slider = Get<Slider>("sldSensivitySlider");
    EXPECT_FLOAT_EQ(slider->value(), 1);
    slider->value(2);
    // Changing the value from code fires the event too. The argument is a floating-point number,
    // hence 2.0 in the dump.
    EXPECT_EQ(calls, std::vector<std::string>{"On_SensivitySlider 2.0"});
    EXPECT_NE(slider->fillRect(), nullptr);
    auto* dd = Get<Dropdown>("quality");
    EXPECT_EQ(dd->value(), 1);
    // Option indexes start at 0, so value 1 selects "High", the entry written as an object, and
    // its text is copied to the caption.
    EXPECT_EQ(Get<Text>("quality/Label")->text(), "High");
    auto* nick = Get<InputField>("nick");
    // characterLimit also applies to text from the document: its first 15 characters are kept,
    // cutting "nickname" after "nic". The linked Text shows the same shortened string.
    EXPECT_EQ(nick->text(), "a very long nic");
    EXPECT_EQ(Get<Text>("nick/Text")->text(), "a very long nic");

    calls.clear();
    std::string why;
    ASSERT_TRUE(UI::PressByName("btnJump", true, why)) << why;
    ASSERT_TRUE(UI::PressByName("btnJump", false, why)) << why;
    EXPECT_EQ(calls, (std::vector<std::string>{"PointerDown \"jump\"", "PointerUp \"jump\""}));
    // The jump button sits 100 px (canvas units) in from the lower-right corner.
    Rect jr = RectOf(*GameObject::Find("btnJump")).GetWorldRect();
    // Canvas units are scaled by 0.667, so the distance of 100 becomes about 66.7 pixels and the
    // centre lies near x = 1213.3.
    EXPECT_NEAR(jr.center().x, 1280 - 100 * 720.0f / 1080.0f, 1e-3);
    calls.clear();
    // Goes through the screen position this time, so the hit test has to find the button. The
    // handlers must receive the same calls as with PressByName.
    UI::Press(jr.center(), 5);
    UI::Release(jr.center(), 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"PointerDown \"jump\"", "PointerUp \"jump\""}));

    EXPECT_EQ(Get<ScrollRect>("List")->content(), &RectOf(*GameObject::Find("List/Viewport/Content")));
    EXPECT_FLOAT_EQ(UI::DrawList().front().alpha, 0.5f) << "the scoreboard's group fades its widgets";
}

TEST_F(Content, ContentTemplatesFillAGridList) {
    Load(kMenu);
    std::vector<std::string> clicked;
    GameObject* tmpl = nullptr;
    // The template is inactive in the document, so the search asks for inactive objects as well.
    for (auto* go : GameObject::FindAll(true))
        if (go->name == "cellTemplate") tmpl = go;
    ASSERT_NE(tmpl, nullptr);
    auto* content = &GameObject::Find("List/Viewport/Content")->transform();
    for (int i = 0; i < 5; ++i) {
        GameObject* cell = GameObject::Instantiate(*tmpl, content);
        cell->name = "cell" + std::to_string(i);
        // The copy takes over the inactive state of the template and has to be switched on to be
        // laid out and clicked.
        cell->SetActive(true);
        // i is captured by value, so each button reports its own index and not the final value of
        // the loop.
        cell->GetComponent<Button>()->AddListener([&clicked, i] { clicked.push_back("cell" + std::to_string(i)); });
    }
    // The copies keep the template's OnCellClicked binding, and an empty handler gives that name
    // something to call.
    UI::RegisterHandler("OnCellClicked", [] {});
    // The rectangles read below are only right once the layout has placed the new cells.
    UI::LayoutAll();
    // Three 100 px cells per 400 px row; cell 4 is the second of row 2.
    Rect list = RectOf(*GameObject::Find("List")).GetCanvasRect();
    Rect c4 = RectOf(*GameObject::Find("cell4")).GetCanvasRect();
    // Three cells and two gaps take 310 px, and a fourth would need 415 of the 400 available.
    // Index 4 is therefore column 1 of row 1, counted from 0, which is 100 + 5 px from the left
    // and from the top. The inactive template takes up no cell.
    EXPECT_FLOAT_EQ(c4.x, list.x + 105);
    EXPECT_FLOAT_EQ(c4.yMax(), list.yMax() - 105);
    ASSERT_TRUE(UI::ClickByName("cell4"));
    EXPECT_EQ(clicked, std::vector<std::string>{"cell4"});
    // The listener added in code has no name and isn't listed, so only the binding copied from the
    // template appears.
    EXPECT_EQ(GameObject::Find("cell1")->GetComponent<Button>()->HandlerNames(), std::vector<std::string>{"OnCellClicked"});
}

TEST_F(Content, BadFieldsAreLoggedAndTheRestIsBuilt) {
    Load(R"json({ "objects": [ { "name": "C", "components": [ { "type": "Canvas", "scaleMode": "Stretchy" } ],
      "children": [
        { "name": "b", "components": [ { "type": "Button", "onClick": ["", 7, { "handler": "Ok", "extra": 1 }], "colour": 1 } ] },
        { "name": "t", "components": [ { "type": "Text", "alignment": "Middle", "fontSize": "big", "text": "still here" } ] },
        { "name": "l", "components": [ { "type": "GridLayoutGroup", "padding": "wide", "spacing": [1, 2, 3] } ] },
        { "name": "e", "components": [ { "type": "EventTrigger", "triggers": { "PointerWiggle": ["X"], "PointerUp": "Y" } } ] },
        { "name": "r", "components": [ { "type": "RectTransform", "anchors": "sideways" } ] }
      ] } ] })json");
    // The messages cover wrong values, wrong types and unknown fields across the whole document,
    // so one bad field must not stop the checks on later objects.
    for (const char* msg : {"'scaleMode' is 'Stretchy'", "neither a handler name", "unknown field 'extra'",
                            "unknown field 'colour'", "'alignment' is 'Middle'", "'fontSize' has the wrong type",
                            "'padding' must be", "'spacing' must be", "unknown trigger 'PointerWiggle'",
                            "must be a list of handler names", "'anchors' must be"})
        EXPECT_TRUE(Logged(msg)) << msg;
    // The empty string and the 7 are skipped. The third entry keeps its handler although it also
    // has an unknown field.
    EXPECT_EQ(Get<Button>("C/b")->HandlerNames(), std::vector<std::string>{"Ok"});
    EXPECT_EQ(Get<Text>("C/t")->text(), "still here");
    // An unknown scale mode leaves the canvas at ConstantPixelSize.
    EXPECT_EQ(Get<engine::Canvas>("C")->scaleMode(), engine::Canvas::ScaleMode::ConstantPixelSize);
}

TEST_F(Content, AMissingReferenceIsReportedOnce) {
    Load(R"json({ "objects": [ { "name": "C", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "s", "components": [ { "type": "ScrollRect", "content": "Nowhere" } ] } ] } ] })json");
    auto* sr = Get<ScrollRect>("C/s");
    // Asks twice on purpose: the reference stays null both times, but the failed lookup may be
    // logged only once.
    EXPECT_EQ(sr->content(), nullptr);
    EXPECT_EQ(sr->content(), nullptr);
    size_t n = 0;
    for (auto& e : Log::Captured()) n += e.text.find("no object 'Nowhere'") != std::string::npos;
    EXPECT_EQ(n, 1u);
    sr->verticalNormalizedPosition(0.5f);  // no content: nothing happens
}

}  // namespace
