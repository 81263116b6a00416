// The hidden touch diagnostics, the interpolation debug button and the sound calls of the
// controller.
#include <vector>

#include "MovementFixture.h"
#include "movement/SplitTouchControl.h"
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
// Counts the sound calls instead of playing anything. Being a component lets AddComponent put it
// on the player object, and implementing IPlayerAudio gives it the two calls that are counted.
struct FakeAudio : engine::Component, zelto::IPlayerAudio {
    int up = 0, down = 0;
    void SesiAc() override { ++up; }
    void SesiKis() override { ++down; }
};

class Diagnostics : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        // DebugActive is static, so a value set by one test would carry over into the next; it is
        // cleared before the scene is built and once more in TearDown.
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
    // B stays down for the whole sequence, so both toggles come from a held key and a timed block,
    // not from separate presses.
    input().Key(KeyCode::B, true);
    Frames(2);
    EXPECT_FALSE(td.debugCanvas->activeSelf()) << "inactive until DebugActive";
    zelto::TouchDebug::DebugActive = true;
    Frames(1);
    EXPECT_TRUE(td.debugCanvas->activeSelf());
    Frames(50);  // held for a second: blocked for 2 s
    EXPECT_TRUE(td.debugCanvas->activeSelf());
    // At 0.02 s per frame the two waits add up to 110 frames or 2.2 s, past the 2 s block. The
    // held key then hides the canvas, and the fresh block keeps it from flipping back within the
    // wait.
    Frames(60);
    EXPECT_FALSE(td.debugCanvas->activeSelf());
    input().Key(KeyCode::B, false);
    // Five fingers with three taps each open the diagnostics scene (missing here: logged).
    for (int f = 0; f < 5; ++f) input().TouchBegin(f, {100.0f + 50 * f, 100}, 3);
    engine::Log::ClearCaptured();
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("TouchDebugScene"));
}

TEST_F(Diagnostics, TheGesturesNeedExactlyFifteenTaps) {
    auto& td = *zelto::TouchDebug::i;
    zelto::TouchDebug::DebugActive = true;
    struct Case {
        std::vector<int> taps;
        bool toggles, loads;
    };
    // The finger count picks the action and the taps must sum to 15: four fingers with 3+4+4+4
    // toggle the canvas, five with 3 each load the scene. Sums of 12 and 16 do neither.
    const Case cases[] = {{{3, 3, 3, 3}, false, false},
                          {{3, 4, 4, 4}, true, false},
                          {{4, 4, 4, 4}, false, false},
                          {{3, 3, 3, 3, 3}, false, true},
                          {{3, 3, 3, 3, 4}, false, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.taps.size() << " fingers");
        // Lifts the block left by the toggling case; otherwise the following {4, 4, 4, 4} could
        // pass because of the block and not because of its tap sum.
        td.toggleBlockedUntil = -1.0f;
        const bool before = td.debugCanvas->activeSelf();
        for (size_t f = 0; f < k.taps.size(); ++f)
            input().TouchBegin(static_cast<int>(f), {100.0f + 50 * f, 100}, k.taps[f]);
        engine::Log::ClearCaptured();
        Frames(1);
        EXPECT_EQ(td.debugCanvas->activeSelf() != before, k.toggles);
        EXPECT_EQ(engine::Log::Contains("TouchDebugScene"), k.loads);
        // The next case starts again at finger 0, so these are lifted and given two frames to
        // disappear first.
        for (size_t f = 0; f < k.taps.size(); ++f) input().TouchEnd(static_cast<int>(f));
        Frames(2);
    }
}

TEST_F(Diagnostics, OnlyOneTouchDebugSurvives) {
    auto* first = zelto::TouchDebug::i.get();
    engine::SceneLoader::BuildObject({{"name", "TouchDebug2"}, {"components", {{{"type", "TouchDebug"}}}}}, nullptr, "t");
    Frames(1);
    EXPECT_EQ(zelto::TouchDebug::i.get(), first);
    EXPECT_EQ(engine::GameObject::Find("TouchDebug2"), nullptr);
    // The new scene is empty, so nothing in it can recreate a TouchDebug; the pointer compared
    // afterwards has to be the object that was carried over.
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
    input().TouchEnd(1);
    input().Key(KeyCode::B, false);
    Frames(2);
    // More than four fingers summing to more than 15 taps: "+" and the diagnostics scene.
    struct Case {
        std::vector<int> taps;
        const char* line;
        bool loads;
    };
    // Unlike TouchDebug, this needs five fingers and a sum above 15: 4x4 = 16 has too few fingers,
    // 3+3+3+3+4 = 16 passes, and 5x3 = 15 is one tap short.
    const Case cases[] = {{{4, 4, 4, 4}, "touchCount: 4 tap: 4 tap: 4 tap: 4 tap: 4", false},
                          {{3, 3, 3, 3, 4}, "touchCount: 5 tap: 3 tap: 3 tap: 3 tap: 3 tap: 4+", true},
                          {{3, 3, 3, 3, 3}, "touchCount: 5 tap: 3 tap: 3 tap: 3 tap: 3 tap: 3", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        for (size_t f = 0; f < k.taps.size(); ++f)
            input().TouchBegin(static_cast<int>(f), {10.0f + 20 * f, 10}, k.taps[f]);
        engine::Log::ClearCaptured();
        Frames(1);
        bool exact = false;
        // Compares whole lines, because a line without the closing "+" is also the beginning of
        // one that has it, and a substring search would accept both.
        for (auto& e : engine::Log::Captured()) exact = exact || e.text == k.line;
        EXPECT_TRUE(exact);
        EXPECT_EQ(engine::Log::Contains("TouchDebugScene"), k.loads);
        for (size_t f = 0; f < k.taps.size(); ++f) input().TouchEnd(static_cast<int>(f));
        Frames(2);
    }
    input().Key(KeyCode::V, true);
    engine::Log::ClearCaptured();
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("touchCount: 0+V+"));
}

TEST_F(Diagnostics, TouchDebugHideShowsItsTargetTwoSecondsLater) {
    engine::SceneLoader::BuildObject({{"name", "Hint"}}, nullptr, "t");
    engine::SceneLoader::BuildObject({{"name", "Hider"}, {"components", {{{"type", "TouchDebugHide"}, {"target", "Hint"}}}}},
                                     nullptr, "t");
    Frames(1);
    // The target is already hidden at this point, so the lookup has to find inactive objects too.
    auto* hint = zelto::ResolveObject(*zelto::TouchDebug::i, "Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf());
    Frames(90);  // 1.8 s
    EXPECT_FALSE(hint->activeSelf());
    // One frame, then 90, then 11 make 102 frames or 2.04 s, just over the two seconds; the check
    // before stood at 1.82 s.
    Frames(11);
    EXPECT_TRUE(hint->activeSelf());
}

TEST_F(Diagnostics, BtnInterpFlipsTheFlagAndShowsIt) {
    bool flag = true;
    // The button works through a static pointer, so the test can lend it a local flag and watch
    // the flips directly.
    zelto::BtnInterp::interp = &flag;
    Json btn = {{"name", "BtnInterp"},
                {"components", {{{"type", "Canvas"}}, {{"type", "Button"}}, {{"type", "BtnInterp"}}}},
                {"children", {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}};
    engine::SceneLoader::BuildObject(btn, nullptr, "t");
    Frames(1);
    auto* label = engine::GameObject::Find("BtnInterp/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(zelto::GetUiText(*label), "interp True");
    // Flag and label are checked without a frame in between, so the click itself has to update
    // both.
    engine::GameObject::Find("BtnInterp")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(flag);
    EXPECT_EQ(zelto::GetUiText(*label), "interp False");
    // The local flag dies with this test, so the static pointer goes back to storage that outlives
    // it.
    zelto::BtnInterp::interp = &zelto::BtnInterp::localInterp;
}

TEST_F(MovementFixture, GroundedStepsTurnTheMovementSoundUpOrDown) {
    FlatWithPlayer({0, 1, 0});
    // Added before Settle so that the calls made while the player stands still are counted; those
    // must be SesiKis calls and no SesiAc.
    auto* audio = engine::GameObject::Find("Player")->AddComponent<FakeAudio>();
    Settle();
    EXPECT_GT(audio->down, 0);
    EXPECT_EQ(audio->up, 0);
    input().Key(KeyCode::W, true);
    Frames(10);
    EXPECT_GT(audio->up, 5);
}

TEST_F(Diagnostics, SplitTouchLabelsItsDebugTextsFromZero) {
    Json objects = Json::array();
    for (const char* n : {"T0", "T1"})
        objects.push_back({{"name", n}, {"components", {{{"type", "Canvas"}}, {{"type", "Text"}}}}});
    objects.push_back(
        {{"name", "Split"}, {"components", {{{"type", "SplitTouchControl"}, {"debugTexts", {"T0", "T1"}}}}}});
    BuildScene({{"objects", objects}}, "split");
    Frames(1);
    EXPECT_EQ(zelto::GetUiText(*engine::GameObject::Find("T0")), "dbg0");
    EXPECT_EQ(zelto::GetUiText(*engine::GameObject::Find("T1")), "dbg1");
}
