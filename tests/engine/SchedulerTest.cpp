/*
 * Drives a Scheduler by hand with a ManualClock, one Frame at a time, and checks in which frame a
 * waiting routine resumes. The small coroutines above the tests report through counters and lists
 * they hold by reference, so those locals must outlive the routine's last step. The cases cover
 * the kinds of wait, stopping, a routine started by another, a routine that throws and the slow
 * phase.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/ManualClock.h"
#include "engine/core/Log.h"

namespace vandor::engine {
namespace {

using backends::headless::ManualClock;

struct SchedulerFixture : ::testing::Test {
    // Has to stand before the scheduler, which is constructed from it.
    ManualClock clock{0.1f};
    Scheduler scheduler{clock};

    // The clock moves first, so the tick already sees the new time and the first frame runs at 0.1
    // s.
    void Frame() {
        clock.Advance();
        scheduler.Tick();
    }
};

Routine Steps(std::vector<int>& log) {
    log.push_back(1);
    co_await NextFrame{};
    log.push_back(2);
    // Counted from the frame that reaches this line: awaited at 0.1 s, it is due at 0.35 s and
    // ends in the frame at 0.4 s.
    co_await WaitSeconds{0.25f};
    log.push_back(3);
}

TEST_F(SchedulerFixture, FirstStepRunsInsideStartAndWaitsResumeOnTheFirstDueFrame) {
    std::vector<int> log;
    scheduler.Start(Steps(log));
    EXPECT_EQ(log, (std::vector<int>{1}));
    Frame();  // t = 0.1
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    Frame();  // 0.2
    Frame();  // 0.3 < 0.1 + 0.25
    EXPECT_EQ(log.size(), 2u);
    Frame();  // 0.4 >= 0.35
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

Routine ZeroWait(int& hits) {
    co_await WaitSeconds{0.0f};
    ++hits;
}

TEST_F(SchedulerFixture, AZeroWaitStillEndsOnALaterFrame) {
    int hits = 0;
    scheduler.Start(ZeroWait(hits));
    EXPECT_EQ(hits, 0);
    Frame();
    EXPECT_EQ(hits, 1);
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(SchedulerFixture, StoppingARoutineDestroysItAndScopedRoutinesStopWithTheirOwner) {
    int ticks = 0;
    RoutineId id = scheduler.Start(Forever(ticks));
    Frame();
    scheduler.Stop(id);
    EXPECT_FALSE(scheduler.IsRunning(id));
    Frame();
    // One tick came from the step inside Start and one from the first frame. The frame after Stop
    // adds none.
    EXPECT_EQ(ticks, 2);

    int scopedTicks = 0;
    {
        // Leaving the block destroys the owner, and that stops its routine without a call to Stop.
        ScopedRoutine owned;
        owned.Start(scheduler, Forever(scopedTicks));
        Frame();
        EXPECT_TRUE(owned.IsRunning());
    }
    Frame();
    EXPECT_EQ(scopedTicks, 2);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

Routine Spawner(Scheduler& scheduler, int& childSteps) {
    co_await NextFrame{};
    // Start runs the child up to its first wait at once, even in the middle of a tick. That tick
    // must not resume it again, or the count would already be 2.
    scheduler.Start(Forever(childSteps));
}

TEST_F(SchedulerFixture, ARoutineStartedDuringATickWaitsForTheNextFrame) {
    int childSteps = 0;
    scheduler.Start(Spawner(scheduler, childSteps));
    Frame();
    EXPECT_EQ(childSteps, 1);  // its first step only
    Frame();
    EXPECT_EQ(childSteps, 2);
}

Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(SchedulerFixture, AFailingRoutineIsLoggedAndEnded) {
    LogCapture capture;
    scheduler.Start(Throws());
    Frame();
    // The exception is caught inside the tick and logged. It does not reach the test, and the
    // routine is dropped.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

Routine UntilFlag(const bool& flag, int& done) {
    // The flag is captured by reference, so the condition sees the test's later change.
    co_await WaitUntil{[&flag] { return flag; }};
    ++done;
}

TEST_F(SchedulerFixture, WaitUntilIsCheckedEveryFrame) {
    bool flag = false;
    int done = 0;
    scheduler.Start(UntilFlag(flag, done));
    Frame();
    Frame();
    EXPECT_EQ(done, 0);
    flag = true;
    Frame();
    EXPECT_EQ(done, 1);
}

Routine RealWait(int& done) {
    co_await WaitRealtime{0.5f};
    ++done;
}

TEST_F(SchedulerFixture, ARealTimeWaitCountsRealTimeNotGameTime) {
    int done = 0;
    scheduler.Start(RealWait(done));
    clock.AddRealtime(0.45f);  // long work inside the frame
    Frame();                   // real time 0.55 >= 0.5, game time only 0.1
    EXPECT_EQ(done, 1);

    done = 0;
    scheduler.Start(RealWait(done));
    Frame();
    Frame();
    // Two frames add only 0.2 s of real time, less than the 0.5 s asked for.
    EXPECT_EQ(done, 0);
}

Routine EndOfFrameTwice(std::vector<int>& frames, const ManualClock& clock) {
    co_await WaitEndOfFrame{};
    frames.push_back(clock.FrameCount());
    co_await WaitEndOfFrame{};  // awaited at a frame's end: the next one's
    frames.push_back(clock.FrameCount());
}

Routine NextFrameThenEndOfFrame(std::vector<int>& frames, const ManualClock& clock) {
    co_await NextFrame{};
    co_await WaitEndOfFrame{};  // awaited in the update phase: this frame's end
    frames.push_back(clock.FrameCount());
}

TEST_F(SchedulerFixture, TheEndOfFrameWaitEndsInTheFrameItWasAwaitedInUnlessThatFrameEnded) {
    std::vector<int> frames;
    Frame();
    scheduler.Start(EndOfFrameTwice(frames, clock));  // between frames: frame 1 has ended
    scheduler.Start(NextFrameThenEndOfFrame(frames, clock));
    Frame();
    Frame();
    // In frame 2 the first routine logs its first wait and the second routine its only one. The
    // first routine's next wait began at the end of frame 2, so it ends with frame 3.
    EXPECT_EQ(frames, (std::vector<int>{2, 2, 3}));
}

Routine CountBeats(int& beats) {
    for (;;) {
        co_await NextFrame{};
        ++beats;
    }
}

TEST_F(SchedulerFixture, SlowRoutinesRunOncePerIntervalOfRealTime) {
    // Both this and the interval are exact in binary, so rounding cannot shift a beat to another
    // frame.
    clock.SetFrameSeconds(0.25f);
    scheduler.SetSlowInterval(0.375f);
    int beats = 0;
    scheduler.Start(CountBeats(beats), FramePhase::Slow);
    std::vector<int> beatFrames;
    for (int frame = 1; frame <= 10; ++frame) {
        const int before = beats;
        Frame();
        if (beats != before) {
            beatFrames.push_back(frame);
        }
    }
    // Beats due at 0.375, 0.75, 1.125, ... s run in the first frame at or after
    // them, without drifting.
    EXPECT_EQ(beatFrames, (std::vector<int>{2, 3, 5, 6, 8, 9}));

    // After a stall one beat, not one per missed interval.
    clock.AddRealtime(2.0f);
    Frame();
    Frame();
    // Six beats came before the stall. The first frame after it adds one and the second none.
    EXPECT_EQ(beats, 7);
}

}  // namespace
}  // namespace vandor::engine
