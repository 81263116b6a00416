// The viewer's clock: speed changes how fast run time passes for the same real time and nothing
// else; pause holds it; seeks clamp to the run.
#include <gtest/gtest.h>

#include "platform/replay/PlaybackClock.h"

using engine::PlaybackClock;

TEST(PlaybackClock, SpeedScalesOnlyThePace) {
    struct Case {
        size_t speed;
        double real, runTime;
    } cases[] = {{0, 4.0, 1.0}, {1, 2.0, 1.0}, {2, 3.0, 3.0}, {3, 1.5, 3.0}, {4, 0.5, 2.0}, {4, 30.0, 20.0}};
    for (auto c : cases) {
        PlaybackClock clock(20.0);
        clock.SetSpeed(c.speed);
        // Uneven frame times add up to the same run time.
        for (double left = c.real; left > 1e-12; left -= std::min(left, 0.013)) clock.Advance(std::min(left, 0.013));
        EXPECT_NEAR(clock.time(), c.runTime, 1e-9) << "speed x" << clock.speed() << " for " << c.real << " s";
    }
}

TEST(PlaybackClock, PauseSeekAndSpeedSteps) {
    PlaybackClock clock(10.0);
    clock.Advance(2.0);
    clock.TogglePause();
    clock.Advance(5.0);
    EXPECT_DOUBLE_EQ(clock.time(), 2.0);
    clock.SeekBy(-5);  // before the start: the start
    EXPECT_DOUBLE_EQ(clock.time(), 0.0);
    clock.SeekBy(25);
    EXPECT_DOUBLE_EQ(clock.time(), 10.0);
    EXPECT_TRUE(clock.paused());  // seeking keeps a paused viewer paused
    for (int i = 0; i < 9; ++i) clock.Faster();
    EXPECT_DOUBLE_EQ(clock.speed(), 4.0);
    for (int i = 0; i < 9; ++i) clock.Slower();
    EXPECT_DOUBLE_EQ(clock.speed(), 0.25);
    clock.Faster();
    EXPECT_DOUBLE_EQ(clock.speed(), 0.5);
}
