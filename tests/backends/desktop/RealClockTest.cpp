#include "backends/common/RealClock.h"

#include <gtest/gtest.h>

#include "backends/desktop/FrameStats.h"

namespace vandor::backends::desktop {
namespace {

class RealClockTest : public ::testing::Test {
  protected:
    double now_ = 100.0;
    RealClock clock_{[this] { return now_; }};

    void Frame(double seconds) {
        now_ += seconds;
        clock_.BeginFrame();
    }
};

TEST_F(RealClockTest, MeasuresFramesAndAddsThemUp) {
    Frame(0.016);
    Frame(0.020);
    EXPECT_EQ(clock_.FrameCount(), 2);
    EXPECT_NEAR(clock_.DeltaTime(), 0.020f, 1e-6);
    EXPECT_NEAR(clock_.Time(), 0.036f, 1e-6);
    now_ += 0.5;  // real time moves inside a frame too
    EXPECT_NEAR(clock_.RealtimeSinceStartup(), 0.536f, 1e-5);
}

TEST_F(RealClockTest, AStallCountsAsOneLongFrameAtMost) {
    Frame(0.016);
    Frame(3.0);
    EXPECT_EQ(clock_.DeltaTime(), RealClock::kMaxDeltaSeconds);
    EXPECT_NEAR(clock_.Time(), 0.016f + RealClock::kMaxDeltaSeconds, 1e-6);
    EXPECT_NEAR(clock_.RealtimeSinceStartup(), 3.016f, 1e-5);
}

// A day and a half of long frames, then a second at 144 frames a second: a float sum of
// the frames would stand still there.
TEST_F(RealClockTest, KeepsCountingAfterADayAndAHalf) {
    constexpr int kLongFrames = 1'320'000;
    for (int i = 0; i < kLongFrames; ++i) {
        Frame(1.0);
    }
    const float before = clock_.Time();
    EXPECT_GT(before, 131072.0f);
    for (int i = 0; i < 144; ++i) {
        Frame(1.0 / 144.0);
    }
    EXPECT_NEAR(clock_.Time() - before, 1.0f, 0.05f);
}

TEST_F(RealClockTest, SmoothedFrameTimeFollowsWithoutJumping) {
    Frame(0.016);
    EXPECT_NEAR(clock_.SmoothDeltaTime(), 0.016f, 1e-6);
    Frame(0.032);  // one slow frame moves the smoothed time only part of the way
    EXPECT_GT(clock_.SmoothDeltaTime(), 0.016f);
    EXPECT_LT(clock_.SmoothDeltaTime(), 0.024f);
    for (int i = 0; i < 60; ++i) {
        Frame(0.032);
    }
    EXPECT_NEAR(clock_.SmoothDeltaTime(), 0.032f, 1e-4);
}

TEST_F(RealClockTest, AFixedStepSetBeforeTheFirstFrameIsTheFrameTimeUntilThen) {
    clock_.SetFixedStep(0.001f);
    EXPECT_EQ(clock_.DeltaTime(), 0.001f);
    EXPECT_EQ(clock_.Time(), 0.0f);
    Frame(0.004);
    EXPECT_EQ(clock_.DeltaTime(), 0.001f);
}

TEST_F(RealClockTest, FixedStepIgnoresTheWallClock) {
    clock_.SetFixedStep(1.0f / 60.0f);
    Frame(0.001);
    Frame(0.090);
    EXPECT_NEAR(clock_.DeltaTime(), 1.0f / 60.0f, 1e-7);
    EXPECT_NEAR(clock_.Time(), 2.0f / 60.0f, 1e-6);
}

// A hundred seconds of 1 ms logic frames add up to a hundred seconds; summed in float
// they would come out some 40 ms short.
TEST_F(RealClockTest, ManyShortFixedStepsAddUpWithoutDrift) {
    clock_.SetFixedStep(0.001f);
    for (int i = 0; i < 100000; ++i) {
        Frame(0.001);
    }
    EXPECT_NEAR(clock_.Time(), 100.0f, 1e-3);
}

TEST(FrameStatsTest, PercentilesByNearestRank) {
    FrameStats stats;
    EXPECT_EQ(stats.Percentile(99), 0.0);
    for (int i = 100; i >= 1; --i) {
        stats.Add(i);
    }
    EXPECT_EQ(stats.Percentile(50), 50.0);
    EXPECT_EQ(stats.Percentile(99), 99.0);
    EXPECT_EQ(stats.Percentile(100), 100.0);
    EXPECT_EQ(stats.Percentile(0), 1.0);
    EXPECT_EQ(stats.Max(), 100.0);
}

}  // namespace
}  // namespace vandor::backends::desktop
