#include "backends/headless/ManualClock.h"

#include <gtest/gtest.h>

namespace vandor::backends::headless {
namespace {

// A long soak plays past 2^19 s of game time, where a float sum of 60 frames a second stands
// still and with it every countdown of the game.
TEST(ManualClock, KeepsCountingAfterDaysOfGameTime) {
    ManualClock clock;
    clock.Advance(600000.0f);
    const float before = clock.Time();
    for (int i = 0; i < 60; ++i) {
        clock.Advance();
    }
    EXPECT_NEAR(clock.Time() - before, 1.0f, 0.1f);
    EXPECT_NEAR(clock.RealtimeSinceStartup() - before, 1.0f, 0.1f);
}

}  // namespace
}  // namespace vandor::backends::headless
