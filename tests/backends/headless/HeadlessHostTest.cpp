#include "backends/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace vandor::backends::headless {
namespace {

using platform::AppLifecycleEvent;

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

    lifecycle.Unsubscribe(firstToken);
    host.RaiseAppLifecycle(AppLifecycleEvent::FocusLost);
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(second.size(), 5u);
}

}  // namespace
}  // namespace vandor::backends::headless
