/*
 * Runs `keyfall-cli latency` and checks its JSON report, its text report and its refusal of bad
 * rates. The figures are held to bounds worked out from the given rates, not to exact values, so a
 * change in how taps are spread can pass while an impossible delay can't.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliTestSupport.h"

namespace vandor::cli {
namespace {

using LatencyFixture = CliFixture;

TEST_F(LatencyFixture, JsonGivesTheFiguresAndTheRatesTheyWereMeasuredAt) {
    // At 500 Hz a logic frame lasts 2 ms, and 256 sound frames at 48 per millisecond last about
    // 5.33 ms, so the bounds below are 2 ms and about 9.33 ms.
    const ToolRun run = RunCli("latency --logic-hz 500 --buffer 256 --taps 200 --json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report.at("logicHz"), 500);
    EXPECT_EQ(report.at("bufferFrames"), 256);
    const double min = report.at("minMs");
    const double mean = report.at("meanMs");
    const double max = report.at("maxMs");
    EXPECT_LE(min, mean);
    EXPECT_LE(mean, max);
    // The note plays in the frame after the one that read the touch: at least 2 ms.
    EXPECT_GE(min, 2.0);
    // Two frames and one buffer at most.
    EXPECT_LE(max, 4.0 + 256.0 / 48.0 + 1e-6);
}

TEST_F(LatencyFixture, TextNamesEachPartAndWhatIsNotCounted) {
    // Gives neither rate, so the first expected text also fixes the defaults.
    const ToolRun run = RunCli("latency --taps 50");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("logic 1000 Hz, sound buffers of 128 frames"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("tap to first sample"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Not counted"), std::string::npos) << run.out;
}

TEST_F(LatencyFixture, RatesOutOfRangeAreUsageMistakes) {
    // A zero rate, a buffer that is too small and a count that is no number.
    for (const char* arguments :
         {"latency --logic-hz 0", "latency --buffer 4", "latency --taps x"}) {
        const ToolRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.err.find("keyfall-cli latency"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace vandor::cli
