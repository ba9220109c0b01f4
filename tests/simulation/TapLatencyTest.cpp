#include "simulation/TapLatency.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioFormat.h"

namespace vandor::keyfall {
namespace {

// A tap waits for the frame that reads it, then for the later frame that plays its
// note (never the one that handled the touch), then for the card's next buffer; each
// part has its bound in the two rates, and together they make the figure.
TEST(TapLatencyTest, EachTapWaitsNoMoreThanItsFramesAndOneBuffer) {
    struct Case {
        int logicHz;
        int bufferFrames;
    };
    for (const Case c : {Case{60, 256}, Case{1000, 256}, Case{1000, 128}, Case{250, 512}}) {
        TapLatencyOptions options;
        options.logicHz = c.logicHz;
        options.bufferFrames = c.bufferFrames;
        options.taps = 300;
        std::string error;
        const auto figures = MeasureTapLatency(options, &error);
        ASSERT_TRUE(figures.has_value()) << error;
        ASSERT_EQ(figures->total.size(), 300u);
        const double frame = 1.0 / c.logicHz;
        const double buffer = static_cast<double>(c.bufferFrames) / engine::audio::kSampleRate;
        const std::string name =
            std::to_string(c.logicHz) + " Hz, " + std::to_string(c.bufferFrames) + " frames";
        for (std::size_t i = 0; i < figures->total.size(); ++i) {
            ASSERT_GE(figures->inputWait[i], 0.0) << name;
            ASSERT_LE(figures->inputWait[i], frame + 1e-9) << name;
            ASSERT_NEAR(figures->frameWait[i], frame, 1e-9) << name;
            ASSERT_GE(figures->handOver[i], 0.0) << name;
            ASSERT_LE(figures->handOver[i], buffer + 1e-9) << name;
            ASSERT_NEAR(figures->total[i],
                        figures->inputWait[i] + figures->frameWait[i] + figures->handOver[i], 1e-9)
                << name;
        }
        // Random moments reach across the whole frame and buffer, not one phase of them.
        const auto [low, high] =
            std::minmax_element(figures->handOver.begin(), figures->handOver.end());
        EXPECT_LT(*low, buffer * 0.2) << name;
        EXPECT_GT(*high, buffer * 0.8) << name;
    }
}

TEST(TapLatencyTest, TheDefaultRatesMeetTheTarget) {
    std::string error;
    const auto figures = MeasureTapLatency(TapLatencyOptions{}, &error);
    ASSERT_TRUE(figures.has_value()) << error;
    const TapLatencySummary total = Summarize(figures->total);
    EXPECT_LE(total.meanMs, 8.0);
    EXPECT_LE(total.maxMs, 12.0);
}

TEST(TapLatencyTest, RatesOutOfRangeAreRefusedWithTheReason) {
    struct Case {
        int logicHz;
        int bufferFrames;
        int taps;
        const char* mentions;
    };
    for (const Case c : {Case{0, 128, 10, "logic rate"}, Case{1000, 8, 10, "buffer"},
                         Case{1000, 128, 0, "tap"}, Case{20000, 128, 10, "logic rate"}}) {
        TapLatencyOptions options;
        options.logicHz = c.logicHz;
        options.bufferFrames = c.bufferFrames;
        options.taps = c.taps;
        std::string error;
        EXPECT_FALSE(MeasureTapLatency(options, &error).has_value());
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vandor::keyfall
