// The hidden touch diagnostics, the interpolation debug button and the sound calls of the
// controller.
#include "MovementFixture.h"
#include "movement/BtnInterp.h"
#include "movement/IPlayerAudio.h"
#include "movement/TouchDebug.h"
#include "movement/TouchDebugHide.h"
#include "movement/TouchDebugTest.h"
#include "movement/SceneRefs.h"
#include "movement/UiText.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace movetest;
using engine::Json;
using engine::KeyCode;

namespace {
struct FakeAudio : engine::Component, zelto::IPlayerAudio {
    int up = 0, down = 0;
    void SesiAc() override { ++up; }
    void SesiKis() override { ++down; }
};

class Diagnostics : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        zelto::TouchDebug::DebugActive = false;
        Json objects = Json::array();
        objects.push_back({{"name", "DebugCanvas"}, {"components", {{{"type", "Canvas"}}}}});
        objects.push_back({{"name", "TouchDebug"},
                           {"components", {{{"type", "TouchDebug"}, {"debugCanvas", "DebugCanvas"}}}}});
        BuildScene({{"objects", objects}}, "menu");
        Frames(1);
    }
    void TearDown() override {
        zelto::TouchDebug::DebugActive = false;
        MovementFixture::TearDown();
    }
};
}  // namespace

TEST_F(Diagnostics, TouchDebugWaitsForActivationThenTogglesWithABlock) {
    auto& td = *zelto::TouchDebug::i;
    ASSERT_TRUE(td.debugCanvas);
    EXPECT_FALSE(td.debugCanvas->activeSelf()) << "hidden at start";
    input().Key(KeyCode::B, true);
    Frames(2);
    EXPECT_FALSE(td.debugCanvas->activeSelf()) << "inactive until DebugActive";
    zelto::TouchDebug::DebugActive = true;
    Frames(1);
    EXPECT_TRUE(td.debugCanvas->activeSelf());
    Frames(50);  // held for a second: blocked for 2 s
    EXPECT_TRUE(td.debugCanvas->activeSelf());
    Frames(60);
    EXPECT_FALSE(td.debugCanvas->activeSelf());
    input().Key(KeyCode::B, false);
    // Five fingers with three taps each open the diagnostics scene (missing here: logged).
    for (int f = 0; f < 5; ++f) input().TouchBegin(f, {100.0f + 50 * f, 100}, 3);
    engine::Log::ClearCaptured();
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("TouchDebugScene"));
}

TEST_F(Diagnostics, OnlyOneTouchDebugSurvives) {
    auto* first = zelto::TouchDebug::i.get();
    engine::SceneLoader::BuildObject({{"name", "TouchDebug2"}, {"components", {{{"type", "TouchDebug"}}}}}, nullptr, "t");
    Frames(1);
    EXPECT_EQ(zelto::TouchDebug::i.get(), first);
    EXPECT_EQ(engine::GameObject::Find("TouchDebug2"), nullptr);
    engine::SceneManager::Register("other", [](engine::Scene&) {});
    engine::SceneManager::LoadSceneImmediate("other");
    Frames(1);
    EXPECT_EQ(zelto::TouchDebug::i.get(), first) << "kept across scene loads";
}

TEST_F(Diagnostics, TouchDebugTestLogsTouchesAndKeys) {
    engine::SceneLoader::BuildObject({{"name", "Tdt"}, {"components", {{{"type", "TouchDebugTest"}}}}}, nullptr, "t");
    Frames(1);
    input().TouchBegin(1, {10, 10}, 2);
    input().Key(KeyCode::B, true);
    engine::Log::ClearCaptured();
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("touchCount: 1 tap: 2+B+"));
}

TEST_F(Diagnostics, TouchDebugHideShowsItsTargetTwoSecondsLater) {
    engine::SceneLoader::BuildObject({{"name", "Hint"}}, nullptr, "t");
    engine::SceneLoader::BuildObject({{"name", "Hider"}, {"components", {{{"type", "TouchDebugHide"}, {"target", "Hint"}}}}},
                                     nullptr, "t");
    Frames(1);
    auto* hint = zelto::ResolveObject(*zelto::TouchDebug::i, "Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf());
    Frames(101);
    EXPECT_TRUE(hint->activeSelf());
}

TEST_F(Diagnostics, BtnInterpFlipsTheFlagAndShowsIt) {
    bool flag = true;
    zelto::BtnInterp::interp = &flag;
    Json btn = {{"name", "BtnInterp"},
                {"components", {{{"type", "Canvas"}}, {{"type", "Button"}}, {{"type", "BtnInterp"}}}},
                {"children", {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}};
    engine::SceneLoader::BuildObject(btn, nullptr, "t");
    Frames(1);
    auto* label = engine::GameObject::Find("BtnInterp/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(zelto::GetUiText(*label), "interp True");
    engine::GameObject::Find("BtnInterp")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(flag);
    EXPECT_EQ(zelto::GetUiText(*label), "interp False");
    zelto::BtnInterp::interp = &zelto::BtnInterp::localInterp;
}

TEST_F(MovementFixture, GroundedStepsTurnTheMovementSoundUpOrDown) {
    FlatWithPlayer({0, 1, 0});
    auto* audio = engine::GameObject::Find("Player")->AddComponent<FakeAudio>();
    Settle();
    EXPECT_GT(audio->down, 0);
    EXPECT_EQ(audio->up, 0);
    input().Key(KeyCode::W, true);
    Frames(10);
    EXPECT_GT(audio->up, 5);
}
