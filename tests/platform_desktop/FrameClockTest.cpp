#include <gtest/gtest.h>

#include <cstdint>

#include "platform/desktop/FrameClock.h"

namespace {
using engine::FrameClock;

// Frame times a window really sees: 60 Hz with jitter, a frame faster than one unit, a stall.
TEST(FrameClock, StepsAreWholeUnitsAndGameTimeKeepsPaceWithTheClock) {
    FrameClock clock;
    const double frames[] = {0.0166, 0.0171, 0.0003, 0.0162, 0.0333, 0.0049, 0.0167, 0.011, 0.0231};
    double wall = 0;
    int64_t units = 0;
    for (double dt : frames) {
        wall += dt;
        const int64_t u = clock.Take(dt);
        EXPECT_GE(u, 0);
        units += u;
        const double game = static_cast<double>(units) * FrameClock::kUnit;
        // Never ahead of the clock, never a whole unit behind it.
        EXPECT_LE(game, wall + 1e-12);
        EXPECT_LT(wall - game, FrameClock::kUnit);
    }
    // A frame sooner than one unit yields none, and its time is not lost.
    FrameClock quick;
    EXPECT_EQ(quick.Take(0.003), 0);
    EXPECT_EQ(quick.Take(0.003), 1);  // 6 ms: one unit (4.17 ms), 1.8 ms carried
    EXPECT_EQ(quick.Take(0.0025), 1);
}

TEST(FrameClock, AStallIsCappedAtTheEngineStepAndCarriesNothing) {
    FrameClock clock(1.0 / 3.0);
    EXPECT_EQ(clock.Take(2.5), 80);
    EXPECT_EQ(clock.carry(), 0);
    EXPECT_EQ(clock.Take(1.0 / 60.0), 4);
}

TEST(FrameClock, TheEngineGetsTheFloatAReplayRebuildsFromItsUnits) {
    for (int64_t u : {1, 4, 7, 80}) {
        const float s = FrameClock::Seconds(u);
        EXPECT_EQ(s, static_cast<float>(static_cast<double>(u) * (1.0 / 240.0)));
    }
    EXPECT_EQ(FrameClock::Seconds(4), 1.0f / 60.0f);
}

}  // namespace
