/*
 * Checks the engine's clock and what hangs on it: fixed steps, delayed calls and routines. Each
 * test ticks with chosen frame lengths, so the frame on which something must happen can be worked
 * out by hand. Recorder counters show how often the hooks ran, and Time supplies the frame number
 * and the scaled and unscaled times.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

using namespace engine;
using test::Recorder;

namespace {
// Tests count frames and time from zero, and one of them sets the time scale to 0, so each depends
// on the reset before it.
class TimeTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};
}  // namespace

// With a fixed step of 0.02 s, the expected count is the whole number of steps in the scaled time.
// At 2 fps, two frames of 1/3 s hold 33.3 steps, so 33 run; that needs the remainder of the first
// frame to carry over, as 16 steps in each would give 32.
struct StepCase {
    int fps;
    int frames;
    int expectedSteps;
    float expectedTime;
};

class FixedSteps : public TimeTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, FollowScaledTime) {
    auto c = GetParam();
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    r->logFrames = false;
    for (int i = 0; i < c.frames; ++i) Engine::Tick(1.0f / static_cast<float>(c.fps));
    EXPECT_EQ(r->fixedCount, c.expectedSteps);
    EXPECT_NEAR(Time::time(), c.expectedTime, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Rates, FixedSteps,
                         ::testing::Values(StepCase{50, 50, 50, 1.0f},    // one step a frame
                                           StepCase{60, 60, 50, 1.0f},    // five steps in six frames
                                           StepCase{30, 30, 50, 1.0f},    // alternating one and two
                                           StepCase{144, 144, 50, 1.0f},  // most frames without a step
                                           StepCase{2, 2, 33, 0.6667f})); // each frame capped at 1/3 s

TEST_F(TimeTest, TimeScaleZeroStopsFixedStepsButNotUpdates) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    r->logFrames = false;
    Time::timeScale(0.0f);
    for (int i = 0; i < 10; ++i) Engine::Tick(0.02f);
    EXPECT_EQ(r->fixedCount, 0);
    EXPECT_EQ(r->updateCount, 10);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    // Unscaled time ignores the scale: ten frames of 0.02 s still add up to 0.2 s.
    EXPECT_NEAR(Time::unscaledTime(), 0.2f, 1e-5);
    EXPECT_EQ(Time::frameCount(), 10);
}

TEST_F(TimeTest, DelayedCallsFireOnTheRightFrame) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    int fireFrame = -1, repeats = 0;
    r->Invoke([&] { fireFrame = Time::frameCount(); }, 0.1f);
    // The calls land on the frames at 0.06, 0.10, 0.16 and 0.20 s. Due times advance from the
    // schedule and not from the frame that fired; otherwise rounding up to whole frames would
    // leave just three calls.
    r->InvokeRepeating([&] { ++repeats; }, 0.05f, 0.05f, "rep");
    for (int i = 0; i < 10; ++i) Engine::Tick(0.02f);  // t = 0.2
    EXPECT_EQ(fireFrame, 5);
    EXPECT_EQ(repeats, 4);  // 0.05, 0.10, 0.15, 0.20
    r->CancelInvoke("rep");
    for (int i = 0; i < 5; ++i) Engine::Tick(0.02f);
    EXPECT_EQ(repeats, 4);
}

TEST_F(TimeTest, DelayedCallsDieWithTheirOwner) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    bool fired = false;
    r->Invoke([&] { fired = true; }, 0.05f);
    // Destroyed before the first tick, so the owner is gone by the end of that frame, well before
    // the call is due at 0.05 s.
    GameObject::Destroy(go);
    for (int i = 0; i < 10; ++i) Engine::Tick(0.02f);
    EXPECT_FALSE(fired);
}

TEST_F(TimeTest, RoutinesResumeWhereTheySay) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    std::vector<std::string> log;
    // A coroutine reaches its captures through the lambda object, so the lambda is kept in a named
    // local that outlives the routine.
    auto body = [&]() -> Routine {
        log.push_back("start@" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        log.push_back("next@" + std::to_string(Time::frameCount()));
        co_await Seconds(0.1);
        log.push_back("sec@" + std::to_string(Time::frameCount()));
        co_await FixedStep();
        log.push_back(std::string("fixed@") + std::to_string(Time::frameCount()) +
                      (Time::inFixedTimeStep() ? "in" : "after"));
        co_await EndOfFrame();
        log.push_back("eof@" + std::to_string(Time::frameCount()));
    };
    Engine::Tick(0.02f);  // frame 1
    // Runs the body at once up to its first co_await, which is why the start entry carries frame
    // 1.
    r->StartRoutine(body());
    EXPECT_EQ(log, (std::vector<std::string>{"start@1"}));
    for (int i = 0; i < 10; ++i) Engine::Tick(0.02f);
    // next frame 2 (t=.04); 0.1 s later: t >= .14 at frame 7; fixed step of frame 8; end of frame 8.
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "next@2", "sec@7", "fixed@8after", "eof@8"}));
}

TEST_F(TimeTest, NestedRoutinesAndUntil) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    bool flag = false;
    std::vector<std::string> log;
    auto child = [&]() -> Routine {
        co_await Until([&] { return flag; });
        log.push_back("child done");
    };
    auto parent = [&]() -> Routine {
        co_await child();
        log.push_back("parent done");
    };
    auto id = r->StartRoutine(parent());
    // The flag is still false, so the child waits and the parent waits on the child.
    Engine::Tick(0.02f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Routines::IsRunning(id));
    flag = true;
    Engine::Tick(0.02f);
    // Both finish in one tick: the parent resumes in the frame in which its child ends.
    EXPECT_EQ(log, (std::vector<std::string>{"child done", "parent done"}));
    EXPECT_FALSE(Routines::IsRunning(id));
}

TEST_F(TimeTest, RoutinesStopWhenTheObjectIsDeactivatedOrDestroyed) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    int ticks = 0;
    auto loop = [&]() -> Routine {
        while (true) {
            ++ticks;
            co_await NextFrame();
        }
    };
    r->StartRoutine(loop());
    Engine::Tick(0.02f);
    // One pass ran inside StartRoutine and one in the tick.
    EXPECT_EQ(ticks, 2);
    go->SetActive(false);
    Engine::Tick(0.02f);
    EXPECT_EQ(ticks, 2);
    go->SetActive(true);
    // Counts the third pass at once; the destroy queued next must keep the following ticks from
    // adding more.
    r->StartRoutine(loop());
    GameObject::Destroy(go);
    Engine::Tick(0.02f);
    Engine::Tick(0.02f);
    EXPECT_EQ(ticks, 3) << "a routine of an object being destroyed does not resume";
    // The loops have no end of their own, so a count of zero shows that stopping a routine also
    // removes it from the list.
    EXPECT_EQ(Routines::Count(), 0u);
}
