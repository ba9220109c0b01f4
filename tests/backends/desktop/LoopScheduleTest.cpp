#include "backends/desktop/LoopSchedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vandor::backends::desktop {
namespace {

// The game loop of the desktop game on a clock of its own: logic frames and draws
// take the time given, sleeps jump to the next wake.
struct LoopRun {
    std::vector<double> logicMoments;
    std::vector<double> draws;
    double now = 0.0;
};

LoopRun RunLoop(LoopSchedule& schedule, double seconds, double logicCost, double drawCost) {
    LoopRun run;
    while (run.now < seconds) {
        if (schedule.LogicDue(run.now) && !schedule.DrawOverdue(run.now)) {
            run.logicMoments.push_back(schedule.TakeLogicFrame(run.now));
            run.now += logicCost;
        } else if (schedule.DrawDue(run.now)) {
            run.draws.push_back(run.now);
            run.now += drawCost;
            schedule.DrawDone(run.now);
        } else {
            run.now = std::max(run.now, schedule.NextWake());
        }
    }
    return run;
}

TEST(LoopScheduleTest, LogicFramesKeepTheirOwnRateWhileDrawingFollowsTheDisplay) {
    // A software draw of 7 ms: the frames it holds up run right after it.
    LoopSchedule schedule(1000, 60, 0.0);
    const LoopRun run = RunLoop(schedule, 1.0, 0.00005, 0.007);
    ASSERT_GE(run.logicMoments.size(), 995u);
    for (std::size_t i = 0; i < run.logicMoments.size(); ++i) {
        ASSERT_NEAR(run.logicMoments[i], static_cast<double>(i) * 0.001, 1e-9) << "frame " << i;
    }
    EXPECT_NEAR(static_cast<double>(run.draws.size()), 60.0, 1.0);
    EXPECT_EQ(schedule.Dropped(), 0);
}

TEST(LoopScheduleTest, AStallBeyondTheCatchUpDropsFramesAndKeepsThePhase) {
    LoopSchedule schedule(1000, 60, 0.0);
    EXPECT_EQ(schedule.TakeLogicFrame(0.0), 0.0);
    // Half a second later: only the last tenth of a second is run.
    const double first = schedule.TakeLogicFrame(0.5);
    EXPECT_GT(schedule.Dropped(), 390);
    EXPECT_LT(schedule.Dropped(), 410);
    EXPECT_GE(first, 0.5 - LoopSchedule::kMaxCatchUpSeconds - 1e-9);
    EXPECT_NEAR(schedule.LastDroppedSeconds(), static_cast<double>(schedule.Dropped()) * 0.001,
                1e-9);
    schedule.TakeLogicFrame(0.5);
    EXPECT_EQ(schedule.LastDroppedSeconds(), 0.0);
    const double frames = first / 0.001;
    EXPECT_NEAR(frames, std::round(frames), 1e-6) << "a frame moment off the period's grid";
}

TEST(LoopScheduleTest, DrawsSlowerThanTheDisplayDrawLessOftenAndGameTimeKeepsPace) {
    // 20 ms a draw and a third of each logic period: logic still runs every frame.
    LoopSchedule schedule(1000, 60, 0.0);
    const LoopRun run = RunLoop(schedule, 2.0, 0.00033, 0.020);
    EXPECT_EQ(schedule.Dropped(), 0);
    EXPECT_GE(run.logicMoments.size(), 1970u);  // all but those the last draw holds up
    EXPECT_GE(run.draws.size(), 2u * 10u);
    EXPECT_LT(run.draws.size(), 2u * 60u);
}

TEST(LoopScheduleTest, LogicTooSlowForItsRateStillLetsTheWindowDraw) {
    // Each logic frame takes two of its periods: logic alone would never end.
    LoopSchedule schedule(1000, 60, 0.0);
    const LoopRun run = RunLoop(schedule, 1.0, 0.002, 0.005);
    EXPECT_GE(run.draws.size(), 8u);
    EXPECT_GT(schedule.Dropped(), 0);
}

TEST(LoopScheduleTest, TheFirstDrawComesAfterOneLogicFrameHoweverSlowTheStart) {
    // The start's frames decode samples for 7 ms each: the window's first frame is not
    // held up until they have caught up with their rate.
    LoopSchedule schedule(1000, 60, 0.0);
    const LoopRun run = RunLoop(schedule, 0.05, 0.007, 0.005);
    ASSERT_FALSE(run.draws.empty());
    EXPECT_NEAR(run.draws.front(), 0.007, 1e-9);
    // Later draws leave logic its catch-up time again.
    ASSERT_EQ(run.draws.size(), 1u);
}

TEST(LoopScheduleTest, WithoutADrawRateEachBatchOfLogicIsDrawn) {
    LoopSchedule schedule(100, 0, 0.0);
    EXPECT_FALSE(schedule.DrawDue(0.0));
    schedule.TakeLogicFrame(0.0);
    EXPECT_TRUE(schedule.DrawDue(0.0));
    schedule.DrawDone(0.001);
    EXPECT_FALSE(schedule.DrawDue(0.001));
    EXPECT_NEAR(schedule.NextWake(), 0.01, 1e-12);
}

}  // namespace
}  // namespace vandor::backends::desktop
