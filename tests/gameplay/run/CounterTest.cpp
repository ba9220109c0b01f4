/*
 * Checks that Counter keeps a separate running total per key within one host's context, and that
 * Clear resets them.
 */
#include "gameplay/run/Counter.h"

#include <gtest/gtest.h>

#include "backends/headless/HeadlessHost.h"

namespace vandor::keyfall {
namespace {

TEST(Counter, CountsPerKeyReadsZeroForMissingKeysAndClears) {
    backends::headless::HeadlessHost host;
    // A reference into the host's context, so the host must outlive it.
    auto& counter = host.Context().Get<Counter>();
    EXPECT_EQ(counter.GetQuantity(Counter::KeyScore), 0);
    EXPECT_EQ(counter.Count(Counter::KeyScore, 3), 3);
    // Count returns the new total, 3 + 2 = 5, not the amount added.
    EXPECT_EQ(counter.Count(Counter::KeyScore, 2), 5);
    EXPECT_EQ(counter.Count(Counter::KeyStar, 1), 1);
    EXPECT_EQ(counter.GetQuantity(Counter::KeyScore), 5);
    {
        // The tallies belong to one game: another game starts with none.
        backends::headless::HeadlessHost other;
        EXPECT_EQ(other.Context().Get<Counter>().GetQuantity(Counter::KeyScore), 0);
    }
    counter.Clear();
    EXPECT_EQ(counter.GetQuantity(Counter::KeyScore), 0);
    EXPECT_EQ(counter.GetQuantity(Counter::KeyStar), 0);
}

}  // namespace
}  // namespace vandor::keyfall
