/*
 * Steps a headless host and records in a log what ran, to pin down the order of the phases within
 * a frame. Work comes from three sources: plain update callbacks, routines on the context's shared
 * scheduler and routines on a SchedulerInstance with its own scheduler. The second test destroys
 * such an instance in the middle of a frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "engine/core/GameContext.h"
#include "engine/core/SchedulerInstance.h"

namespace vandor::engine {
namespace {

using backends::headless::HeadlessHost;

using Log = std::vector<std::string>;

// It waits before it logs, so Start itself adds nothing. The log is held by reference and must
// outlive the routine, while the name is copied into the coroutine.
Routine EveryFrame(Log& log, std::string name) {
    for (;;) {
        co_await NextFrame{};
        log.push_back(name);
    }
}

// Resumes twice in one frame: NextFrame in the update phase, then WaitEndOfFrame at the end of
// that same frame.
Routine UpdateThenEndOfFrame(Log& log) {
    for (;;) {
        co_await NextFrame{};
        log.push_back("update routine");
        co_await WaitEndOfFrame{};
        log.push_back("end of frame");
    }
}

// Every part of a frame, from the shared scheduler and from a manager's own.
TEST(FramePhases, EveryFrameRunsItsPhasesInTheSameOrder) {
    HeadlessHost host;
    auto& context = host.Context();
    Log log;
    context.Routines().SetSlowInterval(0.0f);  // a beat every frame
    context.AddUpdate([&] { log.push_back("update"); });
    context.AddLateUpdate([&] { log.push_back("late update"); });
    context.Routines().Start(EveryFrame(log, "late routine"), FramePhase::LateUpdate);
    context.Routines().Start(EveryFrame(log, "slow routine"), FramePhase::Slow);
    context.Routines().Start(UpdateThenEndOfFrame(log));
    SchedulerInstance own(context);
    own->Start(EveryFrame(log, "own update routine"));
    own->Start(EveryFrame(log, "own end routine"), FramePhase::EndOfFrame);

    // Within a phase the shared scheduler's routines come before those of the manager's own
    // scheduler.
    const Log frame = {"update",      "update routine", "own update routine", "slow routine",
                       "late update", "late routine",   "end of frame",       "own end routine"};
    for (int i = 0; i < 3; ++i) {
        log.clear();
        host.Step();
        EXPECT_EQ(log, frame) << "frame " << i + 1;
    }
}

TEST(FramePhases, AnAttachedSchedulerLeavesTheFrameLoopWithItsOwner) {
    HeadlessHost host;
    Log log;
    auto own = std::make_unique<SchedulerInstance>(host.Context());
    own->Get().Start(EveryFrame(log, "own"));
    host.Step();
    // Gone from inside the frame, by a routine of the shared scheduler.
    host.Context().Routines().Start([](std::unique_ptr<SchedulerInstance>& doomed) -> Routine {
        // Without this wait the reset would already happen inside Start, before the frame begins.
        co_await NextFrame{};
        doomed.reset();
    }(own));
    host.StepFrames(2);
    EXPECT_EQ(own, nullptr);
    // The one entry is from the first step. In the next frame the shared scheduler runs first and
    // destroys the instance before its routine's turn.
    EXPECT_EQ(log, (Log{"own"}));
}

}  // namespace
}  // namespace vandor::engine
