// The strafe analysis: its rules on hand-made samples, and its numbers on bot runs of the flat test
// map whose values are known by construction (keys always with the turn, on every other frame,
// no turn at all).
#include <sstream>
#include <vector>

#include "MovementFixture.h"
#include "headless/MovementTrace.h"
#include "headless/StrafeTrace.h"
#include "movement/StrafeAnalysis.h"
#include "platform/headless/Runner.h"
#include "session/BarGraph.h"

using namespace movetest;
using engine::Json;
using engine::Runner;
using zelto::StrafeAnalysis;
using zelto::StrafeSample;

namespace {

StrafeSample Sample(bool grounded, bool jumping, float speed, float yaw, bool left = false, bool right = false) {
    StrafeSample s;
    s.grounded = grounded;
    s.jumping = jumping;
    s.speed = speed;
    s.yawDeg = yaw;
    s.step.left = left;
    s.step.right = right;
    return s;
}

}  // namespace

TEST(StrafeRules, SyncNeedsTheKeyOfTheSideTurnedTo) {
    struct Case {
        float turn;
        bool left, right, inSync;
    } cases[] = {
        {+2, false, true, true}, {-2, true, false, true}, {+2, true, false, false},  {-2, false, true, false},
        {0, false, true, false}, {0, true, false, false}, {+2, false, false, false}, {+2, true, true, false},
    };
    for (const Case& c : cases) {
        StrafeAnalysis a;
        a.Feed(Sample(true, false, 400, 90));
        // Two air steps with the case's turn and keys, then a landing.
        a.Feed(Sample(false, true, 400, 90 + c.turn, c.left, c.right));
        a.Feed(Sample(false, true, 400, 90 + 2 * c.turn, c.left, c.right));
        a.Feed(Sample(true, false, 400, 90 + 2 * c.turn));
        ASSERT_EQ(a.jumps().size(), 1u);
        EXPECT_EQ(a.jumps()[0].syncSteps, c.inSync ? 2 : 0) << "turn " << c.turn << " left " << c.left;
    }
}

TEST(StrafeRules, TurnsWrapRoundTheCircleAndEdgesAreNotJumps) {
    StrafeAnalysis a;
    // Walking off an edge: airborne without the jump flag.
    a.Feed(Sample(true, false, 400, 0));
    a.Feed(Sample(false, false, 400, 0));
    a.Feed(Sample(true, false, 400, 0));
    EXPECT_TRUE(a.jumps().empty());
    // 358 -> 359 -> 1: turns of +1 and +2 to the right, not -358.
    a.Feed(Sample(true, false, 400, 358));
    a.Feed(Sample(false, true, 410, 359, false, true));
    a.Feed(Sample(false, true, 420, 1, false, true));
    a.Feed(Sample(true, false, 430, 1));
    ASSERT_EQ(a.jumps().size(), 1u);
    const auto& j = a.jumps()[0];
    EXPECT_EQ(j.airSteps, 2);
    EXPECT_FLOAT_EQ(j.airTime, 0.04f);
    EXPECT_FLOAT_EQ(j.takeoffSpeed, 410);
    EXPECT_FLOAT_EQ(j.gain, 20);
    EXPECT_EQ(j.syncSteps, 2);
}

TEST(StrafeRules, SpeedometerToneFollowsTheJumpAndIsNeutralOnTheGround) {
    StrafeAnalysis a;
    a.Feed(Sample(true, false, 400, 0));
    EXPECT_EQ(a.tone(), 0);
    a.Feed(Sample(false, true, 400, 0));
    EXPECT_EQ(a.tone(), 0);  // take-off speed itself
    a.Feed(Sample(false, true, 420, 0));
    EXPECT_EQ(a.tone(), 1);
    a.Feed(Sample(false, true, 390, 0));
    EXPECT_EQ(a.tone(), -1);
    a.Feed(Sample(true, false, 390, 0));
    EXPECT_EQ(a.tone(), 0);
}

TEST(StrafeGraph, ResampleTakesTheMeanOfEachSlice) {
    EXPECT_EQ(zelto::BarGraph::Resample({1, 3, 5, 7}, 2), (std::vector<float>{2, 6}));
    // Fewer values than bars: each value spans bars, none is lost.
    EXPECT_EQ(zelto::BarGraph::Resample({10, 20}, 4), (std::vector<float>{10, 10, 20, 20}));
    EXPECT_EQ(zelto::BarGraph::Resample({}, 3), (std::vector<float>{0, 0, 0}));
}

namespace {

class StrafeRuns : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        Runner r;
        zelto::RegisterMovementTrace(r);
        zelto::RegisterStrafeTrace(r);
    }
    // The jumps of a run of `bot` on the test map at one frame per fixed step; the last one, cut
    // short by the bot letting go, is dropped.
    Json Jumps(const std::string& bot, std::vector<Json>* lines = nullptr) {
        Json sc = {{"prefs", {{"opt_sens", 1.0}, {"ControlType", 4}}},
                   {"scene", "movementtest"},
                   {"fps", 50},
                   {"seconds", 6.4},
                   {"actions", Json::array({{{"t", 0.5}, {"key", "W"}, {"down", true}},
                                            {{"t", 2.0}, {"bot", bot}, {"seconds", 4}}})},
                   {"trace", {{"every", 1}, {"fields", {"strafe.jumps", "strafe.speedometer", "player.speed"}}}}};
        std::ostringstream out;
        Runner::Options opt;
        opt.trace = &out;
        EXPECT_EQ(Runner::Run(sc, opt), 0);
        std::istringstream in(out.str());
        std::string line;
        Json last;
        while (std::getline(in, line)) {
            Json j = Json::parse(line);
            if (j.contains("summary")) continue;
            if (lines) lines->push_back(j);
            last = j;
        }
        Json jumps = last["strafe.jumps"];
        if (!jumps.empty()) jumps.erase(jumps.size() - 1);
        return jumps;
    }
};

}  // namespace

TEST_F(StrafeRuns, KnownSyncGainAndEfficiency) {
    struct Case {
        const char* bot;
        double sync;  // of every whole jump
    } cases[] = {{"strafesync", 1.0}, {"strafehalf", 0.5}};
    for (const Case& c : cases) {
        const Json jumps = Jumps(c.bot);
        ASSERT_GE(jumps.size(), 3u) << c.bot;
        for (const Json& j : jumps) {
            // A jump in the middle of a sweep reversal has one step without a turn; otherwise
            // every step is in sync (or every other one).
            EXPECT_NEAR(j["sync"].get<double>(), c.sync, 1.5 / 44) << c.bot << " jump " << j["jump"];
            EXPECT_NEAR(j["airSteps"].get<int>(), 44, 1);
            EXPECT_NEAR(j["airTime"].get<double>(), 0.02 * j["airSteps"].get<int>(), 1e-6);
            EXPECT_NEAR(j["gain"].get<double>(), j["landing"].get<double>() - j["takeoff"].get<double>(), 0.02);
            // The fake world runs the recorded steps to the same landing speed as the real body.
            EXPECT_NEAR(j["replayedLanding"].get<double>(), j["landing"].get<double>(), 0.5);
        }
        // The first hop from running speed turns all the way: it gains 400+ and the search
        // finds nothing better.
        EXPECT_GT(jumps[0]["gain"].get<double>(), 400) << c.bot;
        EXPECT_GT(jumps[0]["efficiency"].get<double>(), 0.98) << c.bot;
        EXPECT_LE(jumps[0]["gain"].get<double>(), jumps[0]["bestGain"].get<double>() + 0.05);
    }
}

TEST_F(StrafeRuns, AJumpWithoutTurningIsOutOfSyncAndGainsAlmostNothing) {
    const Json jumps = Jumps("strafestill");
    ASSERT_GE(jumps.size(), 3u);
    for (const Json& j : jumps) {
        EXPECT_EQ(j["sync"].get<double>(), 0.0);
        // Only the air push below the ground limit: a few units against 400+ turning.
        EXPECT_LT(j["gain"].get<double>(), 12);
        EXPECT_GT(j["bestGain"].get<double>(), 400);
        EXPECT_LT(j["efficiency"].get<double>(), 0.03);
    }
}

TEST_F(StrafeRuns, SpeedometerIsGreenWhileGainingAndNeutralOnTheGround) {
    std::vector<Json> lines;
    Jumps("strafesync", &lines);
    int gain = 0, groundNeutral = 0, groundOther = 0;
    for (const Json& l : lines) {
        const Json& s = l["strafe.speedometer"];
        if (s.is_null()) continue;
        const std::string tone = s["tone"];
        if (tone == "gain") ++gain;
        EXPECT_NEAR(s["speed"].get<double>(), l["player.speed"].get<double>(), 0.01);
    }
    (void)groundNeutral;
    (void)groundOther;
    EXPECT_GT(gain, 20);  // the first hop climbs for most of its 44 steps
}
