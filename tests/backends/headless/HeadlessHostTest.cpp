/*
 * Drives a headless host and its manual clock by hand and checks what they report. The first test
 * compares the lifecycle events seen by two subscribers; the second moves a wall clock over a
 * year's end and a time zone.
 */
#include "backends/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace vandor::backends::headless {
namespace {

using platform::AppLifecycleEvent;
using namespace std::chrono;

// Any number of parts of the game follow the app's pause and focus.
TEST(HeadlessHost, LeavingAndComingBackReachEverySubscriberInThePhonesOrder) {
    HeadlessHost host;
    auto& lifecycle = host.Context().AppLifecycle();
    std::vector<AppLifecycleEvent> first;
    std::vector<AppLifecycleEvent> second;
    const auto firstToken = lifecycle.Subscribe([&](AppLifecycleEvent e) { first.push_back(e); });
    lifecycle.Subscribe([&](AppLifecycleEvent e) { second.push_back(e); });

    host.SendToBackground();
    host.ReturnToForeground();
    const std::vector<AppLifecycleEvent> expected = {
        AppLifecycleEvent::FocusLost, AppLifecycleEvent::Paused, AppLifecycleEvent::Resumed,
        AppLifecycleEvent::FocusGained};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);

    // Four events have reached both lists so far; the fifth goes to the second subscriber alone.
    lifecycle.Unsubscribe(firstToken);
    host.RaiseAppLifecycle(AppLifecycleEvent::FocusLost);
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(second.size(), 5u);
}

TEST(ManualClockTest, TheWallClockIsSetInLocalTimeAndFollowsTheRealTime) {
    ManualClock clock(0.5f);
    EXPECT_EQ(clock.UtcNow(), ManualClock::kDefaultUtc);
    clock.SetUtcOffset(hours{-5});
    // At UTC-5, 23:59:59 on 31 December is 04:59:59 UTC on 1 January.
    clock.SetLocalNow(local_days{2026y / December / 31} + hours{23} + minutes{59} + seconds{59});
    EXPECT_EQ(clock.UtcNow(), sys_days{2027y / January / 1} + hours{4} + minutes{59} + seconds{59});
    // Two steps of 0.5 s make the one second left to midnight.
    clock.Advance();
    clock.Advance();
    EXPECT_EQ(clock.LocalNow(), local_days{2027y / January / 1});
    // Real time alone moves the wall clock too; of the 3.5 s, LocalNow shows 3 whole seconds.
    clock.AddRealtime(3.5f);
    EXPECT_EQ(clock.LocalNow(), local_days{2027y / January / 1} + seconds{3});
}

}  // namespace
}  // namespace vandor::backends::headless
