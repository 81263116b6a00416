// The analytics manager's counters and timers, and the scene event, with the engine ticked at a
// fixed step.
#include <gtest/gtest.h>

#include <set>

#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Services.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsSceneName.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"
#include "support/GameFixture.h"

namespace zelto {
namespace {

// Advances the engine in fixed steps of 1/50 s, so minutes of counters and timers pass without
// real waiting. Each test creates a manager or a scene component, ticks so that its start code
// runs, and then reads the stored totals, the session statics, the log or the fake analytics sink.
// Calls from the game side go through SessionHooks, whose links the manager fills when it
// registers, so a tick has to come before their first use. The session identifier is tested by
// itself, without the engine.
constexpr float kStep = 1.0f / 50.0f;

// Adding 0.5 rounds to the nearest step count. 4.8 s is 240 steps, and a quotient slightly below
// 240 would otherwise be cut to 239 and shift the timers.
void Advance(float seconds) {
    for (int n = static_cast<int>(seconds / kStep + 0.5f); n > 0; --n) engine::Engine::Tick(kStep);
}

class Analytics : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        fakes_ = engine::Services::InstallFakes();
        // Gives the scene event a known name without loading a scene.
        GameState::ActiveSceneName = [] { return std::string("game2"); };
    }
    AnalyticsManager* Manager() { return engine::GameObject::Create("Analytics")->AddComponent<AnalyticsManager>(); }
    engine::FakeServices fakes_;
};

// The first count falls at 5 s and the next at 65 s, so the total is still 1 at 64.2 s and becomes
// 2 by 65.2 s.
TEST_F(Analytics, MinuteCounterFirstAfterFiveSecondsThenEverySixty) {
    Manager();
    Advance(4.8f);
    EXPECT_EQ(Prefs::MinuteTotal(), 0);
    Advance(0.4f);  // 5.2 s
    EXPECT_EQ(Prefs::MinuteTotal(), 1);
    EXPECT_EQ(AnalyticsManager::minute_session, 1.0f);
    Advance(59.0f);  // 64.2 s
    EXPECT_EQ(Prefs::MinuteTotal(), 1);
    Advance(1.0f);  // 65.2 s
    EXPECT_EQ(Prefs::MinuteTotal(), 2);
    EXPECT_EQ(LogCount("SendRoutineInfo"), 2);
}

TEST_F(Analytics, StartRecordWaitsForTheConfigurationAndComesOncePerProcess) {
    Manager();
    Advance(1.0f);
    EXPECT_TRUE(Logged("AnalyticsManager started"));
    EXPECT_EQ(Prefs::TotalSession(), 0) << "no configuration document yet";
    EXPECT_FALSE(Prefs::FirstStartSent());
    // Stands in for the configuration component, which sets this flag after applying a document.
    AnalyticsManager::jsonFetched = true;
    Advance(0.1f);
    EXPECT_TRUE(Logged("jsonFetched done"));
    EXPECT_EQ(Prefs::TotalSession(), 1);
    EXPECT_TRUE(Prefs::FirstStartSent());
    EXPECT_EQ(AnalyticsManager::i->lang_device, "English");
    // A second manager in the same process takes the identifier again but sends no second record.
    engine::GameObject::Destroy(&AnalyticsManager::i->gameObject());
    // Lets the destruction finish before the next manager is created.
    Advance(0.1f);
    Manager();
    Advance(0.5f);
    EXPECT_EQ(Prefs::TotalSession(), 1);
    // The second manager passes the configuration wait as well, hence two lines, while the session
    // total stays at 1.
    EXPECT_EQ(LogCount("jsonFetched done"), 2);
}

// The log counts every call, refused ones included. Accepted calls come at about 0.1 s, 61.1 s and
// 122.1 s; the test's own calls at 10.1 s and 66.3 s are refused.
TEST_F(Analytics, MapPlayingRefusedWithinSixtySecondsAndReArmsAtSixtyOne) {
    Manager();
    Advance(0.1f);
    auto& links = SessionHooks();
    ASSERT_TRUE(links.sendMapPlaying) << "the session's link is filled when the manager registers";
    links.sendMapPlaying();
    EXPECT_EQ(LogCount("MapPlaying not send: "), 0);
    Advance(10.0f);
    links.sendMapPlaying();
    EXPECT_TRUE(Logged("MapPlaying not send: 10 < 60"));
    // Its own call after 61 s is accepted (61 >= 60) and arms the next one.
    Advance(51.2f);
    EXPECT_EQ(LogCount("SendMapPlaying"), 3);
    EXPECT_EQ(LogCount("MapPlaying not send: "), 1);
    Advance(5.0f);
    links.sendMapPlaying();
    EXPECT_EQ(LogCount("MapPlaying not send: "), 2) << "the re-armed call counts as the last accepted one";
    // Time is now about 127.3 s. Two accepted repeats and three calls by the test make 5; had the
    // refused call at 10.1 s armed a repeat as well, one more would have come at 71.1 s.
    Advance(61.0f);
    EXPECT_EQ(LogCount("SendMapPlaying"), 5) << "it repeats every 61 s";
}

TEST_F(Analytics, MapEnterCountsAndNamesANumericSocialId) {
    fakes_.signIn->id = "1234567";
    bool done = false;
    // Signed in before the manager exists, so the identifier is available by the time it starts.
    engine::Services::SignIn().Authenticate([&](bool) { done = true; });
    Manager();
    Advance(0.1f);
    ASSERT_TRUE(done);
    GameState::OyunMode = OyunMode::Parkour;
    GameState::ParkourMap = ParkourMap::Highline;
    // The stored total starts at 7 and two entries make it 9, while the session counter counts
    // only those two.
    Prefs::MapEnterTotal(7);
    SessionHooks().sendMapEnter();
    SessionHooks().sendMapEnter();
    EXPECT_EQ(Prefs::MapEnterTotal(), 9);
    EXPECT_EQ(AnalyticsManager::mapenter_session, 2);
    EXPECT_TRUE(Logged("MapEnter sent: Parkour-Highline totalentered: 9socialid: socialid 1234567"));
}

TEST_F(Analytics, AnalyticsEventLinkReachesTheEngineSink) {
    Manager();
    Advance(0.1f);
    SessionHooks().analyticsEvent("level_exit", engine::Json{{"map", "Highline"}});
    auto ev = fakes_.analytics->Named("level_exit");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].params["map"], "Highline");
}

TEST_F(Analytics, SceneEventEveryMinuteWithTheMinutesCounted) {
    engine::GameObject::Create("Scene")->AddComponent<AnalyticsSceneName>();
    // Events fall at 60 s and 120 s; the third would need 180 s.
    Advance(150.0f);
    auto ev = fakes_.analytics->Named("scene");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].params["say_dk"], 1);
    EXPECT_EQ(ev[1].params["say_dk"], 2);
    EXPECT_EQ(ev[0].params["scene"], "game2");
}

// 128 bits are 16 bytes. Base64 writes each group of 3 bytes as 4 characters, so 6 groups give 24,
// and the last group holds a single byte, which leaves two '=' at the end.
TEST(AnalyticsSession, IdIsBase64Of128RandomBitsAndNotTheSeededRandom) {
    std::set<std::string> seen;
    for (int k = 0; k < 8; ++k) {
        std::string id = NewSessionId();
        ASSERT_EQ(id.size(), 24u);
        EXPECT_EQ(id.substr(22), "==");
        EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(AnalyticsManager::SessionId(), AnalyticsManager::SessionId()) << "one per process";
}

}  // namespace
}  // namespace zelto
