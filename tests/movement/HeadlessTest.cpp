// The movement part of the headless runner: trace fields, actions through the real input path,
// the strafe bot and the repository's bhop demo scenario.
#include <sstream>
#include <vector>

#include "MovementFixture.h"
#include "headless/MovementTrace.h"
#include "headless/StrafeBot.h"
#include "platform/core/SceneLoader.h"
#include "platform/headless/Runner.h"

using namespace movetest;
using engine::Json;
using engine::Runner;

namespace {

// Registers the movement trace fields and runs JSON scenarios in process, with the trace caught in
// memory. A test describes preferences, scene, actions and fields, then checks the exit code and
// the parsed lines.
class Headless : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        // This Runner is needed only to register the fields. The tests use the static Run and
        // ReadField after it is gone, so the registration must not depend on its lifetime.
        Runner r;
        zelto::RegisterMovementTrace(r);
    }
    // Runs a scenario; returns the trace lines and the summary.
    int Run(const Json& scenario, std::vector<Json>& lines, Json& summary) {
        std::ostringstream out;
        Runner::Options opt;
        opt.trace = &out;
        int rc = Runner::Run(scenario, opt);
        std::istringstream in(out.str());
        std::string line;
        while (std::getline(in, line)) {
            Json j = Json::parse(line);
            // The summary comes in the same stream as the samples. Keeping it out of lines lets
            // the tests count samples and take back() as the last one.
            if (j.contains("summary")) summary = j["summary"];
            else lines.push_back(j);
        }
        return rc;
    }
};

}  // namespace

TEST_F(Headless, TraceFieldsDescribeThePlayerAndTheRecord) {
    Json sc = {{"prefs", {{"opt_sens", 1.0}}},
               {"scene", "movementtest"},
               {"seconds", 2},
               {"actions", Json::array({{{"t", 0.5}, {"key", "W"}, {"down", true}}})},
               {"trace", {{"every", 30},
                          {"fields", {"player.pos", "player.vel", "player.speed", "player.grounded", "player.yaw",
                                      "player.camPitch", "input"}}}}};
    std::vector<Json> lines;
    Json summary;
    ASSERT_EQ(Run(sc, lines, summary), 0);
    // Two seconds at 60 frames per second are 120 frames, which gives four samples at one per 30.
    // This is an ASSERT because back() and front() need a non-empty vector.
    ASSERT_EQ(lines.size(), 4u);
    const Json& last = lines.back();
    EXPECT_EQ(last["player.pos"].size(), 3u);
    EXPECT_NEAR(last["player.pos"][0].get<double>(), 0.0, 1e-3);
    // With the yaw at 0, forward is +z: holding W leaves x at 0 while z and its velocity grow.
    EXPECT_GT(last["player.pos"][2].get<double>(), -180.0);
    EXPECT_GT(last["player.vel"][2].get<double>(), 5.0);
    EXPECT_GT(last["player.speed"].get<double>(), 250.0);
    EXPECT_EQ(last["player.grounded"], true);
    EXPECT_NEAR(last["player.yaw"].get<double>(), 0.0, 1e-3);
    EXPECT_NEAR(last["player.camPitch"].get<double>(), 0.0, 1e-3);
    EXPECT_EQ(last["input"]["fwd"], true);
    EXPECT_EQ(last["input"]["jump"], false);
    EXPECT_TRUE(last["input"].contains("inputLastFrame"));
    // The first sample still precedes the effect of the key pressed at 0.5 s, so the record shows
    // the change from released to held.
    EXPECT_EQ(lines.front()["input"]["fwd"], false);
}

TEST_F(Headless, TraceFieldsReadNullWithoutAPlayer) {
    for (const char* f : {"player.pos", "player.speed", "player.grounded", "input"}) {
        auto v = Runner::ReadField(f);
        // A known field without a player yields a value holding JSON null, which differs from no
        // value at all. The ASSERT protects the dereference below.
        ASSERT_TRUE(v) << f;
        EXPECT_TRUE(v->is_null()) << f;
    }
}

TEST_F(Headless, DragAndKeyActionsGoThroughTheInputManager) {
    Json sc = {{"prefs", {{"opt_sens", 1.0}}},
               {"scene", "movementtest"},
               {"seconds", 1},
               {"actions", Json::array({{{"t", 0.1}, {"drag", {{"side", "right"}, {"dx", 12}, {"dy", 6}}}, {"frames", 10}},
                                        {{"t", 0.1}, {"key", "Space"}}})},
               {"trace", {{"every", 60}, {"fields", {"player.yaw", "player.camPitch", "player.grounded"}}}}};
    std::vector<Json> lines;
    Json summary;
    ASSERT_EQ(Run(sc, lines, summary), 0);
    // The single sample comes at frame 60, well after the ten drag frames that start at 0.1 s, so
    // the yaw is the finished total of 10 x 8.37 = 83.7 degrees.
    ASSERT_EQ(lines.size(), 1u);
    // 10 frames of 12 px right: look 0.956 x 0.25 (desktop) x 7 x 5 = 8.37 degrees each.
    EXPECT_NEAR(lines[0]["player.yaw"].get<double>(), 83.7, 0.3);
    EXPECT_GT(lines[0]["player.camPitch"].get<double>(), 3.0) << "the finger moved up: the view tilts up";
    EXPECT_EQ(zelto::InputManager::i->firstInput, false) << "jump is not a movement key";
}

TEST_F(Headless, StrafeBotBuildsSpeedThroughTheRealInputPath) {
    // W gets the player to the ground limit before the bot starts at 2 s. The bot ends at 7 s, and
    // the eighth second shows that it let go of its key and finger.
    Json sc = {{"prefs", {{"opt_sens", 1.0}}},
               {"scene", "movementtest"},
               {"seconds", 8},
               {"actions", Json::array({{{"t", 0.2}, {"key", "W"}}, {{"t", 2.0}, {"bot", "strafe"}, {"seconds", 5}}})},
               {"trace", {{"every", 6}, {"fields", {"player.speed", "input", "touches"}}}}};
    std::vector<Json> lines;
    Json summary;
    ASSERT_EQ(Run(sc, lines, summary), 0);
    double atStart = 0, best = 0;
    bool sawFinger = false, sawJump = false;
    for (auto& l : lines) {
        double t = l["t"].get<double>(), s = l["player.speed"].get<double>();
        // Overwritten by each sample up to 2 s, so it ends as the last speed before the bot takes
        // over.
        if (t <= 2.0) atStart = s;
        if (t > 2.0 && t < 7.0) best = std::max(best, s);
        // Starts one sample later than the speed window, which gives the bot's first finger and
        // key time to reach the trace.
        if (t > 2.1 && t < 7.0) {
            sawFinger = sawFinger || !l["touches"].empty();
            sawJump = sawJump || l["input"]["jump"].get<bool>();
        }
    }
    EXPECT_NEAR(atStart, 404, 10) << "the ground limit before the bot";
    // 14 x 51 = 714 on the scale of player.speed, far above the 404 reached by running, so running
    // alone cannot meet it.
    EXPECT_GE(best, 14 * 51) << "strafing climbs past BunnyMaxHiz of the level";
    EXPECT_TRUE(sawFinger);
    EXPECT_TRUE(sawJump) << "the bot holds jump through the keyboard";
    EXPECT_FALSE(lines.back()["input"]["jump"].get<bool>()) << "released after its seconds";
    EXPECT_TRUE(lines.back()["touches"].empty());
}

TEST_F(Headless, TheRepositoryBhopDemoRunsCleanly) {
    Json doc;
    std::string err;
    // Reads the scenario from the source tree, so editing that file changes what is tested here.
    // Without a parsed document the rest would be meaningless, hence the ASSERT.
    ASSERT_TRUE(engine::SceneLoader::ReadJsonFile(std::string(ZELTO_SOURCE_DIR) + "/scenarios/bhop-demo.json", doc, err))
        << err;
    std::vector<Json> lines;
    Json summary;
    ASSERT_EQ(Run(doc, lines, summary), 0);
    EXPECT_EQ(summary["scene"], "movementtest");
    for (auto& e : summary["log"]) EXPECT_NE(e["level"], "error") << e["text"];
    double best = 0;
    // A null speed would not convert to a number, so the demo has to have a player in each traced
    // sample.
    for (auto& l : lines) best = std::max(best, l["player.speed"].get<double>());
    EXPECT_GE(best, 14 * 51);
}

TEST_F(Headless, UnknownBotsAreRejectedByName) {
    // One letter more than the valid name: the run must end with code 2, not fall back to a
    // similar bot or ignore the action.
    Json sc = {{"scene", "movementtest"}, {"actions", Json::array({{{"t", 0}, {"bot", "strafee"}}})}};
    std::vector<Json> lines;
    Json summary;
    EXPECT_EQ(Run(sc, lines, summary), 2);
}
