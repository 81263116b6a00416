// The menu's focus ring: only Enter / the controller's A click the ringed button, a mouse click
// clicks what is under the pointer and hides the ring, and an open popup keeps the ring inside it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "SessionFixture.h"
#include "app/App.h"
#include "economy/EconomyRegistration.h"
#include "frontend/MainMenuFocus.h"
#include "frontend/MainMenuScript.h"
#include "level/objects/LevelObjectContent.h"
#include "movement/presentation/PresentationContent.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"
#include "session/modes/ModeContent.h"
#include "shared/GameState.h"

namespace {
using namespace engine;
using zelto::GameState;
using zelto::MainMenuFocus;

// Keys, virtual buttons and the mouse as the desktop source writes them.
struct Pad : InputSource {
    std::vector<std::function<void(InputState&)>> next;
    Vector2 mouse{5, 5}, last{5, 5};
    void Poll(InputState& s) override {
        for (auto& f : next) f(s);
        next.clear();
        s.MouseMove(mouse, mouse - last);
        last = mouse;
    }
};

class MenuFocus : public sessiontest::SessionFixture {
protected:
    std::shared_ptr<Pad> pad = std::make_shared<Pad>();
    void SetUp() override {
        SessionFixture::SetUp();
        GameState::Paused = false;
        zelto::RegisterEconomy();
        zelto::RegisterLevelObjectContent();
        zelto::RegisterModeContent();
        zelto::RegisterPresentationContent();
        zelto::app::RegisterScenes();
        ASSERT_NE(SceneManager::LoadSceneImmediate("mainmenu"), nullptr);
        Frames(5);
        if (GameObject* update = GameObject::Find("PanelUpdateKontrol")) update->SetActive(false);
        Input::AddSource(pad);
    }
    void TearDown() override {
        Input::RemoveSource(pad);
        SessionFixture::TearDown();
    }
    void Key(KeyCode k) {
        pad->next.push_back([k](InputState& s) { s.SetKey(k, true); });
        Frames(1);
        pad->next.push_back([k](InputState& s) { s.SetKey(k, false); });
        Frames(1);
    }
    static Vector2 Centre(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        if (!go) return {};
        Rect r = go->GetComponent<RectTransform>()->GetWorldRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A left click where the pointer is.
    void MouseClick() {
        pad->next.push_back([](InputState& s) { s.SetKey(KeyCode::Mouse0, true); });
        Frames(1);
        pad->next.push_back([](InputState& s) { s.SetKey(KeyCode::Mouse0, false); });
        Frames(2);
    }
    static std::string Focused() {
        auto* f = MainMenuFocus::i.get();
        return f && f->focused ? f->focused->name : "";
    }
};

// A ringed mode tile and a mouse click on PRIVACY, with and without the pointer moving first
// (a click where the pointer already rests has no motion): only the privacy popup opens.
TEST_F(MenuFocus, AMouseClickClicksWhatIsUnderThePointerNotTheRing) {
    auto* m = zelto::MainMenuScript::i.get();
    for (bool move : {true, false}) {
        SCOPED_TRACE(move ? "pointer moved" : "pointer resting");
        m->pnlPrivacy->SetActive(false);
        if (!move) pad->mouse = Centre("btnFeedback"), Frames(1);
        Key(KeyCode::DownArrow);
        ASSERT_EQ(Focused(), "btnModeCasual");
        if (move) pad->mouse = Centre("btnFeedback"), Frames(1);
        MouseClick();
        EXPECT_TRUE(m->pnlPrivacy->activeSelf());
        EXPECT_FALSE(m->pnlCasualMaps->activeSelf());
        EXPECT_TRUE(m->pnlMods->activeSelf());
        EXPECT_FALSE(MainMenuFocus::i->RingShown());
        // With the ring hidden, Enter and A do nothing until an arrow key shows it again.
        Key(KeyCode::Return);
        EXPECT_FALSE(m->pnlCasualMaps->activeSelf());
    }
}

// Only Enter and the controller's A confirm; Space, the "Jump" button and a click on no button
// do not.
TEST_F(MenuFocus, OnlyEnterAndControllerAConfirmTheRing) {
    auto* m = zelto::MainMenuScript::i.get();
    struct Case {
        const char* what;
        std::function<void(InputState&, bool)> press;
        bool confirms;
    } cases[] = {
        {"Return", [](InputState& s, bool d) { s.SetKey(KeyCode::Return, d); }, true},
        {"JoystickButton0", [](InputState& s, bool d) { s.SetKey(KeyCode::JoystickButton0, d); }, true},
        {"Space", [](InputState& s, bool d) { s.SetKey(KeyCode::Space, d); }, false},
        {"Jump", [](InputState& s, bool d) { s.SetButton("Jump", d); }, false},
        {"Mouse0 on no button", [](InputState& s, bool d) { s.SetKey(KeyCode::Mouse0, d); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->PanelleriGizle();
        m->pnlMods->SetActive(true);
        MainMenuFocus::i->focused = {};
        Key(KeyCode::DownArrow);
        ASSERT_EQ(Focused(), "btnModeCasual");
        auto press = c.press;
        pad->next.push_back([press](InputState& s) { press(s, true); });
        Frames(1);
        pad->next.push_back([press](InputState& s) { press(s, false); });
        Frames(1);
        EXPECT_EQ(m->pnlCasualMaps->activeSelf(), c.confirms);
    }
}

// With a popup open the ring moves only among its buttons, whatever the direction.
TEST_F(MenuFocus, TheRingStaysInTheTopmostPopup) {
    auto* m = zelto::MainMenuScript::i.get();
    m->pnlQuit->SetActive(true);
    Frames(1);
    for (KeyCode k : {KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow,
                      KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::DownArrow}) {
        Key(k);
        GameObject* f = MainMenuFocus::i->focused.get();
        ASSERT_NE(f, nullptr);
        EXPECT_NE(UI::PathOf(*f).find("pnlQuit"), std::string::npos) << UI::PathOf(*f);
    }
}

// The ring is drawn around the ringed button.
TEST_F(MenuFocus, TheRingSurroundsTheButton) {
    Key(KeyCode::DownArrow);
    Rect b = GameObject::Find(Focused())->GetComponent<RectTransform>()->GetWorldRect();
    Rect top = GameObject::Find("imgFocusTop")->GetComponent<RectTransform>()->GetWorldRect();
    Rect left = GameObject::Find("imgFocusLeft")->GetComponent<RectTransform>()->GetWorldRect();
    EXPECT_NEAR(top.y, b.yMax(), 1);
    EXPECT_NEAR(left.xMax(), b.x, 1);
    EXPECT_NEAR(left.y, b.y, 1);
}

}  // namespace
