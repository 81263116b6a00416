// The log panel's text and lists, and the diagnostic handlers' bounded entries.
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "services/DebugHook.h"
#include "services/DebugLogHandler.h"
#include "services/DebugLogHookWS.h"
#include "shared/GameState.h"
#include "shared/TextUtils.h"
#include "support/GameFixture.h"

namespace zelto {
namespace {

// Feeds log lines to the debug panel and to the two diagnostic handlers, and checks what they show
// and how much they keep. The panel collects lines and works them into its text in the engine's
// update, so the tests tick a frame before reading it. Its lists are filled per log type and only
// while it is active. The diagnostic handlers are called directly, and their entries can be read
// at once.
class DebugPanel : public test::GameFixture {
protected:
    void Frame() { engine::Engine::Tick(0.02f); }
};

TEST_F(DebugPanel, PanelShowsNewestFirstAndNeverMoreThan5000Characters) {
    auto* h = engine::GameObject::Create("DebugHook")->AddComponent<DebugHook>();
    DebugHook::SetActive(true);
    // With the "Log " prefix and the line end, the 400 lines come to 7490 characters, well above
    // the panel's limit. The last four letters take two bytes each in UTF-8, so a limit counted in
    // bytes would give a different length.
    for (int k = 0; k < 400; ++k) engine::Log::Info("line " + std::to_string(k) + " ğüşı");
    Frame();
    ASSERT_TRUE(h->txtDebug);
    EXPECT_EQ(h->txtDebug->text(), h->newtext);
    EXPECT_EQ(CharacterCount(h->newtext), DebugHook::kPanelCharacters);
    EXPECT_EQ(h->newtext.rfind("Log line 399 ğüşı \n", 0), 0u) << h->newtext.substr(0, 40);
    EXPECT_EQ(h->newtext.find("line 0 "), std::string::npos) << "the oldest lines are cut away";
}

TEST_F(DebugPanel, ListsPerTypeOnlyWhileActiveAndBounded) {
    auto* h = engine::GameObject::Create("DebugHook")->AddComponent<DebugHook>();
    DebugHook::SetActive(true);
    engine::Log::Warning("w1");
    engine::Log::Error("e1");
    // Overfills only the Log list. The limit applies per type, so the single warning and error
    // survive, and the newest entry, numbered kListEntries + 49, is the last in its list.
    for (size_t k = 0; k < DebugHook::kListEntries + 50; ++k) engine::Log::Info("i" + std::to_string(k));
    Frame();
    EXPECT_EQ(h->lists[int(DebugHook::LogType::Warning)], std::deque<std::string>{"w1"});
    EXPECT_EQ(h->lists[int(DebugHook::LogType::Error)], std::deque<std::string>{"e1"});
    ASSERT_EQ(h->lists[int(DebugHook::LogType::Log)].size(), DebugHook::kListEntries);
    EXPECT_EQ(h->lists[int(DebugHook::LogType::Log)].back(), "i" + std::to_string(DebugHook::kListEntries + 49));
    // Turning the panel off ends the subscription but keeps the lists, so the warning logged next
    // leaves the size at 1.
    DebugHook::SetActive(false);
    engine::Log::Warning("after");
    Frame();
    EXPECT_EQ(h->lists[int(DebugHook::LogType::Warning)].size(), 1u) << "off: no longer subscribed";
    EXPECT_FALSE(h->txtDebug->gameObject().activeInHierarchy());
}

// Lines from another thread wait in a queue and are taken one per frame in the order they were
// sent. Joining first makes sure both are queued before the first frame.
TEST_F(DebugPanel, SafeLogFromAnotherThreadOnePerFrame) {
    auto* h = engine::GameObject::Create("DebugHook")->AddComponent<DebugHook>();
    std::thread([] {
        DebugHook::SafeLog("first");
        DebugHook::SafeLog("second");
    }).join();
    Frame();
    EXPECT_EQ(h->newtext, "Log first \n");
    Frame();
    EXPECT_EQ(h->newtext.rfind("Log second \n", 0), 0u);
}

TEST_F(DebugPanel, ASecondHookDestroysItself) {
    auto* a = engine::GameObject::Create("A")->AddComponent<DebugHook>();
    engine::GameObject::Create("B")->AddComponent<DebugHook>();
    // The copy is gone from the scene only after a frame has run.
    Frame();
    EXPECT_EQ(DebugHook::i.get(), a);
    EXPECT_EQ(engine::GameObject::Find("B"), nullptr);
}

TEST_F(DebugPanel, DiagnosticHandlerKeepsTenEntriesAndRegisters) {
    auto* d = engine::GameObject::Create("Diag")->AddComponent<DebugLogHandler>();
    Frame();
    EXPECT_EQ(GameState::DebugLogHandler().get(), d);
    // Twelve messages with room for ten drop m0 and m1, so m2 is the oldest left. Only the last
    // one is an exception, and only its entry carries the stack text.
    for (int k = 0; k < 12; ++k) d->HandleLog("m" + std::to_string(k), "stack", k == 11 ? "Exception" : "Log");
    EXPECT_EQ(d->listLog.size(), DebugLogHandler::kEntries);
    EXPECT_EQ(d->listLog.front(), "\n [Log] : m2");
    EXPECT_EQ(d->listLog.back(), "\n [Exception] : m11\nstack");
    EXPECT_EQ(d->txt_debug2.rfind("\n [Log] : m2", 0), 0u);
}

// Spaces in the product name become hyphens, and numbers are passed as text, 2048 as "2048".
TEST_F(DebugPanel, DeviceResponderDescribesTheDeviceAndNotesAMissingSocket) {
    auto fakes = engine::Services::InstallFakes();
    fakes.deviceInfo->app.productName = "Zelto Bunny Hop";
    fakes.deviceInfo->hardware.graphicsMemorySize = 2048;
    auto d = DebugLogHookWS::DeviceDescription();
    EXPECT_EQ(d["productName"], "Zelto-Bunny-Hop");
    EXPECT_EQ(d["graphicsMemorySize"], "2048") << "every value is text";
    auto* ws = engine::GameObject::Create("WS")->AddComponent<DebugLogHookWS>();
    EXPECT_EQ(ws->debugText, "vvvv");
    // No socket is connected, so the newest entry is the note about that and not the message
    // itself; repeated messages still stay within the limit.
    for (int k = 0; k < 20; ++k) ws->HandleLog("x", "", "Log");
    EXPECT_EQ(ws->listLog.size(), DebugLogHookWS::kEntries);
    EXPECT_EQ(ws->listLog.back(), "\n!! DebugLookHookWS socket bagli degil");
    ws->GiveInfo(engine::OrderedJson{{"id", 99}});
    EXPECT_TRUE(Logged("++++ Give info {\"id\":99}"));
}

}  // namespace
}  // namespace zelto
