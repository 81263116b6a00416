/*
 * Checks how buttons, toggles and triggers are clicked by object name, by path and by handler
 * name. A button keeps handler names as bindings, and a click looks them up among the functions
 * registered with UI, then runs the listeners added in code. The Clicks fixture builds one canvas,
 * panel and button, while the Menu component registers the handlers and records the calls it
 * receives. Clicks report success as a bool, and the reasons for refusals are read from the
 * captured log or an output string.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Toggle.h"

using namespace engine;

namespace {

// A stand-in for a game component that registers the handlers its buttons name.
class Menu : public Component {
public:
    ZELTO_COMPONENT(Menu)
    std::vector<std::string> calls;
    // Passing this as the last argument makes the component the owner of both handlers, so they
    // are dropped with it and their captured pointer can't be used after its destruction. The
    // second form takes the whole UICall, to record the bound argument and the sender.
    void Awake() override {
        UI::RegisterHandler("OnTryAgain", [this] { calls.push_back("OnTryAgain"); }, this);
        UI::RegisterHandler("ControlTypeDegistir", [this](const UICall& c) {
            calls.push_back("ControlTypeDegistir " + c.arg.dump() + " from " + c.sender->name);
        }, this);
    }
};

class Clicks : public uitest::UiTest {
protected:
    void SetUp() override {
        // The base set-up must run first, since the objects below are built on top of it.
        UiTest::SetUp();
        canvas = Canvas("Canvas");
        menu = canvas->AddComponent<Menu>();
        panel = At("Panel", canvas, 0, 0, 1280, 720);
        tryAgain = ButtonAt("btnTryAgain", panel, 100, 100, 200, 80);
        // Binds by name only. The function is found when the button is clicked, so it may be
        // missing or removed by then.
        tryAgain->onClick.AddBinding("OnTryAgain");
    }
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    Menu* menu = nullptr;
    Button* tryAgain = nullptr;
};

TEST_F(Clicks, ByNamePathAndHandlerCallTheBoundHandlerOnce) {
    struct Case {
        const char* how;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*click)();
    };
    const Case cases[] = {
        {"name", [] { return UI::ClickByName("btnTryAgain"); }},
        {"path", [] { return UI::ClickByName("Panel/btnTryAgain"); }},
        {"rooted path", [] { return UI::ClickByName("/Canvas/Panel/btnTryAgain"); }},
        {"handler", [] { return UI::ClickByHandler("OnTryAgain"); }},
        {"either (handler)", [] {
             std::string why;
             return UI::Click("OnTryAgain", why);
         }},
    };
    for (auto& c : cases) {
        menu->calls.clear();
        EXPECT_TRUE(c.click()) << c.how;
        // Comparing the whole list proves both that the right handler ran and that it ran once.
        EXPECT_EQ(menu->calls, std::vector<std::string>{"OnTryAgain"}) << c.how;
    }
    EXPECT_EQ(tryAgain->HandlerNames(), std::vector<std::string>{"OnTryAgain"});
}

TEST_F(Clicks, UnusableButtonsAreNotClickedAndTheReasonIsLogged) {
    struct Case {
        const char* what;
        // spoil makes the button unusable in one way and undo reverses exactly that, so the rows
        // stay independent. The reasons differ on purpose: a disabled button counts as no button
        // at all, while a locked group or a hidden canvas leaves it found but not interactable.
        std::function<void()> spoil, undo;
        const char* reason;
    };
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* cv = canvas->GetComponent<engine::Canvas>();
    const Case cases[] = {
        {"inactive object", [&] { tryAgain->gameObject().SetActive(false); }, [&] { tryAgain->gameObject().SetActive(true); },
         "is not active"},
        {"inactive parent", [&] { panel->SetActive(false); }, [&] { panel->SetActive(true); }, "is not active"},
        {"not interactable", [&] { tryAgain->interactable(false); }, [&] { tryAgain->interactable(true); },
         "is not interactable"},
        {"button disabled", [&] { tryAgain->enabled(false); }, [&] { tryAgain->enabled(true); }, "no button"},
        {"canvas group locked", [&] { group->interactable(false); }, [&] { group->interactable(true); },
         "is not interactable"},
        {"canvas hidden", [&] { cv->enabled(false); }, [&] { cv->enabled(true); }, "is not interactable"},
    };
    for (auto& c : cases) {
        c.spoil();
        // Cleared after spoiling, so a matching message must come from the two clicks of this row.
        Log::ClearCaptured();
        menu->calls.clear();
        EXPECT_FALSE(UI::ClickByName("btnTryAgain")) << c.what;
        EXPECT_FALSE(UI::ClickByHandler("OnTryAgain")) << c.what;
        EXPECT_TRUE(menu->calls.empty()) << c.what;
        EXPECT_TRUE(Logged(c.reason)) << c.what;
        EXPECT_TRUE(Logged("btnTryAgain")) << c.what << ": the warning names the button";
        c.undo();
        // Shows that undo worked, without which the next row could pass for the wrong reason.
        EXPECT_TRUE(UI::ClickByName("btnTryAgain")) << c.what << " undone";
    }
}

TEST_F(Clicks, MissingNamesAndHandlersAreReportedNotClicked) {
    EXPECT_FALSE(UI::ClickByName("btnNope"));
    EXPECT_TRUE(Logged("no object named 'btnNope'"));
    EXPECT_FALSE(UI::ClickByHandler("KutuAc"));
    EXPECT_TRUE(Logged("no button has the handler 'KutuAc'"));
    EXPECT_FALSE(UI::ClickByName("Panel")) << "an object without a button";
    // The caller gave just "Panel", but the message names the full path of the object that was
    // found.
    EXPECT_TRUE(Logged("'Canvas/Panel' has no button"));
    std::string why;
    // UI::Click hands its reason back through why, so no log entry has to be searched.
    EXPECT_FALSE(UI::Click("Nothing", why));
    EXPECT_EQ(why, "no button has the handler 'Nothing'");
}

TEST_F(Clicks, ADuplicateNamePrefersTheUsableOne) {
    auto* hidden = ButtonAt("btnDup", panel, 0, 0, 10, 10);
    // The unusable button was created first, so a search that stops at the first name match would
    // pick it and refuse the click.
    hidden->gameObject().SetActive(false);
    int clicks = 0;
    // The different weights show which listener ran: 1 means only the active button, 100 only the
    // hidden one, and 101 both.
    hidden->AddListener([&] { clicks += 100; });
    ButtonAt("btnDup", panel, 0, 0, 10, 10)->AddListener([&] { ++clicks; });
    EXPECT_TRUE(UI::ClickByName("btnDup"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Clicks, FixedArgumentsAndSenderReachTheHandler) {
    auto* both = ButtonAt("btnBoth", panel, 0, 0, 10, 10);
    // The 3 is stored with the binding and reaches the handler as c.arg on a click.
    both->onClick.AddBinding("ControlTypeDegistir", 3);
    EXPECT_TRUE(UI::ClickByName("btnBoth"));
    EXPECT_EQ(menu->calls, std::vector<std::string>{"ControlTypeDegistir 3 from btnBoth"});
}

TEST_F(Clicks, RuntimeListenersWithHandlerNamesAreClickableByThatName) {
    int n = 0;
    // The name given to the listener makes the button findable by handler, although no function
    // was registered under it.
    ButtonAt("btnWheel", panel, 0, 0, 10, 10)->AddListener([&] { ++n; }, "On_BtnLuckyWheel");
    EXPECT_TRUE(UI::ClickByHandler("On_BtnLuckyWheel"));
    EXPECT_EQ(n, 1);
}

TEST_F(Clicks, AnUnregisteredHandlerNameWarnsAndOthersStillRun) {
    int after = 0;
    // Removes the working binding from the fixture, so the missing name is the only one left.
    tryAgain->onClick.ClearBindings();
    tryAgain->onClick.AddBinding("OnMissing");
    tryAgain->AddListener([&] { ++after; });
    // The click still counts as successful: an unknown handler name is logged and doesn't stop the
    // remaining listeners.
    EXPECT_TRUE(UI::ClickByName("btnTryAgain"));
    EXPECT_TRUE(Logged("no handler 'OnMissing' is registered"));
    EXPECT_EQ(after, 1);
}

TEST_F(Clicks, AThrowingListenerIsLoggedAndTheRestRun) {
    int after = 0;
    tryAgain->AddListener([] { throw std::runtime_error("boom"); }, "Bad");
    tryAgain->AddListener([&] { ++after; });
    EXPECT_TRUE(UI::ClickByName("btnTryAgain"));
    EXPECT_TRUE(Logged("boom"));
    EXPECT_EQ(after, 1);
    // The handler bound in SetUp ran as well, so the exception affected only the listener that
    // threw it.
    EXPECT_EQ(menu->calls.size(), 1u);
}

TEST_F(Clicks, HandlersEndWithTheirOwner) {
    GameObject::Destroy(menu);
    // One frame passes before the check, so the destruction may be carried out at the end of the
    // frame.
    Engine::Tick(0.016f);
    EXPECT_FALSE(UI::HasHandler("OnTryAgain"));
    EXPECT_TRUE(UI::ClickByName("btnTryAgain")) << "the button is still there";
    EXPECT_TRUE(Logged("no handler 'OnTryAgain'"));
}

TEST_F(Clicks, ClickingALabelClicksItsButtonAndTogglesFlip) {
    int n = 0;
    tryAgain->AddListener([&] { ++n; });
    // The label has no button of its own, so the click has to be passed up to the parent that has
    // one.
    At("Label", &tryAgain->gameObject(), 0, 0, 10, 10);
    EXPECT_TRUE(UI::ClickByName("btnTryAgain/Label"));
    EXPECT_EQ(n, 1);
    auto* toggle = At("acceptToggle", panel, 0, 0, 10, 10)->AddComponent<Toggle>();
    int changes = 0;
    toggle->onValueChanged.AddListener([&](bool) { ++changes; }, "On_AcceptToggle");
    // Toggles are found through the listener names on onValueChanged, and clicking one flips it
    // from off to on.
    EXPECT_TRUE(UI::ClickByHandler("On_AcceptToggle"));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);
}

TEST_F(Clicks, PressByNameHoldsAndReleasesATrigger) {
    std::vector<std::string> seen;
    // These handlers have no owner and hold a reference to seen, so they must not be called after
    // the test returns.
    UI::RegisterHandler("PointerDown", [&](const UICall& c) { seen.push_back("down " + c.arg.get<std::string>()); });
    UI::RegisterHandler("PointerUp", [&](const UICall& c) { seen.push_back("up " + c.arg.get<std::string>()); });
    auto* jump = At("btnJump", panel, 0, 0, 10, 10)->AddComponent<EventTrigger>();
    jump->On(EventTriggerType::PointerDown).AddBinding("PointerDown", "jump");
    jump->On(EventTriggerType::PointerUp).AddBinding("PointerUp", "jump");
    std::string why;
    EXPECT_TRUE(UI::PressByName("btnJump", true, why)) << why;
    EXPECT_EQ(seen, std::vector<std::string>{"down jump"});
    EXPECT_TRUE(UI::PressByName("btnJump", false, why)) << why;
    // The outer parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(seen, (std::vector<std::string>{"down jump", "up jump"}));
    // The previous call already ended the press, so a second release is refused instead of sending
    // another PointerUp.
    EXPECT_FALSE(UI::PressByName("btnJump", false, why));
    EXPECT_EQ(why, "'btnJump' is not pressed");
}

}  // namespace
