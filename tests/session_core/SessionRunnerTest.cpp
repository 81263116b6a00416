// The session through the headless runner: a scenario starts "game2" from a selection, the
// player falls off, the scoreboard's button starts a new run, and the trace shows score, time and
// rank.
#include "SessionFixture.h"

#include <sstream>

#include "app/StateBinding.h"
#include "session/SessionContent.h"
#include "platform/core/Json.h"
#include "platform/headless/Runner.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace sessiontest {
using namespace engine;

namespace {
// Connects the headless runner to the game for one test. Scenario state and trace fields go
// through StateBinding, clicks through the UI, and the runner's previous hooks return afterwards.
class SessionRunner : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // The hooks are shared by all runners, so they are copied before being replaced.
        saved_ = Runner::Hooks();
        Runner::Hooks().setState = [](const std::string& k, const Json& v, std::string& err) {
            return zelto::StateBinding::Set(k, v, err);
        };
        Runner::Hooks().click = [](const std::string& target, std::string& why) { return UI::Click(target, why); };
        // Fields such as "state.gameStarted" are answered by the state binding, which receives the
        // part after the prefix.
        Runner::AddTracePrefix("state.", [](const std::string& rest) { return zelto::StateBinding::Get(rest); });
        // This runner ends with SetUp, yet the fields registered through it serve the static Run
        // call in the test.
        Runner runner;
        zelto::RegisterSessionTrace(runner);
    }
    void TearDown() override {
        Runner::Hooks() = saved_;
        SessionFixture::TearDown();
    }
    RunnerHooks saved_;
};
}  // namespace

TEST_F(SessionRunner, FallScoreboardAndTryAgain) {
    MapSpec m;
    m.extra = [] {
        // The start point is off the ground: every run ends in a fall.
        GameObject::FindObjectOfType<TestModeManager>(true)->start = {100, 1.1f, 0};
    };
    RegisterMap("gameDanger", m);
    // The click at 2.5 s leaves one second of the 3.5 s for the second run, enough to see it
    // started.
    const Json scenario = {
        {"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Danger"}}},
        {"scene", "game2"},
        {"seconds", 3.5},
        {"actions", Json::array({{{"t", 2.5}, {"click", "OnTryAgain"}}})},
        {"trace", {{"every", 6}, {"fields", {"state.gameStarted", "score", "time", "rank", "scenes"}}}},
    };
    std::ostringstream out;
    Runner::Options options;
    options.trace = &out;
    ASSERT_EQ(Runner::Run(scenario, options), 0);

    std::istringstream lines(out.str());
    std::string line;
    std::vector<Json> frames;
    Json summary;
    // The trace holds one JSON object per line. The summary is kept apart, because the loop below
    // expects a time and all fields in each frame.
    while (std::getline(lines, line)) {
        Json j = Json::parse(line);
        if (j.contains("summary")) summary = j["summary"];
        else frames.push_back(j);
    }
    ASSERT_FALSE(frames.empty());
    bool sawStopped = false, restarted = false;
    for (const Json& f : frames) {
        const double t = f["t"].get<double>();
        // The two time windows leave a gap around the click at 2.5 s, so frames close to the
        // restart decide nothing.
        if (t > 1.4 && t < 2.4 && f["state.gameStarted"] == false) sawStopped = true;
        if (t > 2.6 && f["state.gameStarted"] == true) restarted = true;
        EXPECT_EQ(f["score"], 0);
        EXPECT_EQ(f["rank"], "");
        EXPECT_TRUE(f["time"].is_string());
    }
    EXPECT_TRUE(sawStopped) << "the fall ended the first run";
    EXPECT_TRUE(restarted) << "the scoreboard's button started another";
    EXPECT_EQ(frames.back()["scenes"], Json::array({"game2", "gameDanger"}));
    const std::string lastTime = frames.back()["time"];
    // The timer must have started again with the second run, so the last frame shows less than ten
    // seconds.
    EXPECT_EQ(lastTime.substr(0, 4), "00:0") << lastTime;
    // Two runs were started, yet the saved count of games is 1.
    EXPECT_EQ(summary["prefs"]["toplam_oyun"], 1);
}

}  // namespace sessiontest
