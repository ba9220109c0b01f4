#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "CaseName.h"
#include "engine/audio/SoftLimiter.h"
#include "engine/audio/SpscQueue.h"

namespace vandor::engine::audio {
namespace {

// A constant-level sample: every frame is `level` on both sides.
Sample Constant(float level, int frames) {
    Sample sample;
    sample.data.assign(static_cast<std::size_t>(frames) * kChannels,
                       static_cast<std::int16_t>(std::lround(level * 32767.0f)));
    return sample;
}

// A ramp 0, 1, 2, ... (in 1/32768 steps) so positions can be read back.
Sample Ramp(int frames) {
    Sample sample;
    for (int i = 0; i < frames; ++i) {
        sample.data.push_back(static_cast<std::int16_t>(i));
        sample.data.push_back(static_cast<std::int16_t>(i));
    }
    return sample;
}

std::vector<float> Render(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * kChannels, 123.0f);
    mixer.Render(out.data(), frames);
    return out;
}

float PeakOf(const std::vector<float>& frames) {
    float peak = 0.0f;
    for (float v : frames) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

constexpr float kStep = 1.0f / 32768.0f;

TEST(MixerTest, SilenceWhenNothingPlays) {
    Mixer mixer;
    const auto out = Render(mixer, 256);
    EXPECT_EQ(PeakOf(out), 0.0f);
    EXPECT_EQ(mixer.FramesRendered(), 256u);
}

TEST(MixerTest, APlayStartsAtTheNextRenderFromTheSamplesFirstFrame) {
    const Sample ramp = Ramp(1000);
    Mixer mixer;
    mixer.Play(0, ramp, 1.0f, 0.5f);
    const auto out = Render(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 1 * kStep);
    EXPECT_FLOAT_EQ(out[3], 0.5f * kStep);
    EXPECT_FLOAT_EQ(out[6], 3 * kStep);
    // Carries on where it was.
    const auto next = Render(mixer, 1);
    EXPECT_FLOAT_EQ(next[0], 4 * kStep);
}

TEST(MixerTest, VoicesAddUpAndEndWithTheirSample) {
    const Sample a = Constant(0.1f, 100);
    const Sample b = Constant(0.2f, 50);
    Mixer mixer;
    mixer.Play(0, a, 1.0f, 1.0f);
    mixer.Play(1, b, 1.0f, 1.0f);
    const auto out = Render(mixer, 200);
    EXPECT_NEAR(out[2 * 10], 0.3f, 1e-4f);
    EXPECT_NEAR(out[2 * 60], 0.1f, 1e-4f);
    EXPECT_EQ(out[2 * 150], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(MixerTest, ANewPlayOnATagReplacesTheOldOneWithAShortFade) {
    const Sample loud = Constant(0.4f, 10000);
    const Sample quiet = Constant(0.1f, 10000);
    Mixer mixer;
    mixer.Play(7, loud, 1.0f, 1.0f);
    Render(mixer, 10);
    mixer.Play(7, quiet, 1.0f, 1.0f);
    const auto out = Render(mixer, 200);
    // First frame: the new sound plus the full old one, fading to nothing.
    EXPECT_NEAR(out[0], 0.5f, 1e-3f);
    EXPECT_LT(out[2 * (Mixer::kFadeFrames / 2)], 0.35f);
    EXPECT_NEAR(out[2 * (Mixer::kFadeFrames + 10)], 0.1f, 1e-4f);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
}

TEST(MixerTest, StopFadesTheTagOutAndLeavesOthers) {
    const Sample a = Constant(0.25f, 10000);
    Mixer mixer;
    mixer.Play(1, a, 1.0f, 1.0f);
    mixer.Play(2, a, 1.0f, 1.0f);
    Render(mixer, 10);
    mixer.Stop(1);
    const auto out = Render(mixer, 200);
    // Monotone fade, no jump: the step between frames stays small.
    for (std::size_t i = 1; i < Mixer::kFadeFrames; ++i) {
        EXPECT_LE(std::fabs(out[2 * i] - out[2 * (i - 1)]), 0.25f / Mixer::kFadeFrames + 1e-4f);
    }
    EXPECT_NEAR(out[2 * 150], 0.25f, 1e-4f);
    mixer.StopAll();
    Render(mixer, 200);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(MixerTest, SetGainChangesASoundingVoice) {
    const Sample a = Constant(0.5f, 1000);
    Mixer mixer;
    mixer.Play(3, a, 1.0f, 1.0f);
    Render(mixer, 1);
    mixer.SetGain(3, 0.5f, 0.0f);
    const auto out = Render(mixer, 1);
    EXPECT_NEAR(out[0], 0.25f, 1e-4f);
    EXPECT_EQ(out[1], 0.0f);
}

// Where a ramp's read position is at given output frames, in ramp steps (0 once it ended).
struct RampCase {
    const char* name;
    int rampFrames;
    float rate;
    int loops;
    std::vector<std::pair<int, float>> stepsAt;
};

void PrintTo(const RampCase& c, std::ostream* out) {
    *out << c.name;
}

class MixerRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(MixerRamp, ReadsTheSampleAtItsRateAndLoops) {
    const RampCase& c = GetParam();
    const Sample ramp = Ramp(c.rampFrames);
    Mixer mixer;
    mixer.Play(0, ramp, 1.0f, 1.0f, c.rate, c.loops);
    const auto out = Render(mixer, c.stepsAt.back().first + 1);
    for (const auto& [frame, steps] : c.stepsAt) {
        EXPECT_FLOAT_EQ(out[2 * static_cast<std::size_t>(frame)], steps * kStep)
            << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MixerTest, MixerRamp,
    ::testing::Values(
        // Two loops more: three passes of ten frames, then silence.
        RampCase{"loops repeat the given number of times",
                 10,
                 1.0f,
                 2,
                 {{13, 3.0f}, {29, 9.0f}, {30, 0.0f}}},
        RampCase{"double rate skips every other frame", 100, 2.0f, 0, {{10, 20.0f}, {55, 0.0f}}},
        RampCase{"half rate interpolates between frames", 100, 0.5f, 0, {{5, 2.5f}}}),
    [](const auto& param) { return tests::CaseName(param.param.name); });

TEST(MixerTest, ManyLoudVoicesNeverLeaveMinusOneToOne) {
    // Twenty full-scale square waves in step: a sum of 20 without the limiter.
    Sample square;
    for (int i = 0; i < 4800; ++i) {
        const std::int16_t v = (i / 24) % 2 == 0 ? 32767 : -32767;
        square.data.push_back(v);
        square.data.push_back(v);
    }
    Mixer mixer;
    for (int tag = 0; tag < 20; ++tag) {
        mixer.Play(tag, square, 1.0f, 1.0f);
    }
    float peak = 0.0f;
    float loudest = 0.0f;
    for (int buffer = 0; buffer < 30; ++buffer) {
        const auto out = Render(mixer, 256);
        peak = std::max(peak, PeakOf(out));
        loudest = std::max(loudest, std::fabs(out[0]));
    }
    EXPECT_LE(peak, 1.0f);
    // Still loud: limited, not muted.
    EXPECT_GT(loudest, 0.9f);
}

TEST(MixerTest, QuietMixesPassTheLimiterUntouched) {
    const Sample a = Constant(0.3f, 1000);
    Mixer mixer;
    mixer.Play(0, a, 1.0f, 1.0f);
    mixer.Play(1, a, 1.0f, 1.0f);
    const auto out = Render(mixer, 100);
    EXPECT_NEAR(out[2 * 50], 0.6f, 1e-4f);
}

TEST(SoftLimiterTest, GainRecoversAfterALoudBurst) {
    SoftLimiter limiter(kSampleRate);
    std::vector<float> burst(2 * 480, 3.0f);
    limiter.Process(burst.data(), 480);
    EXPECT_LT(burst.back(), 1.0f);
    EXPECT_GT(burst.back(), SoftLimiter::kKnee);
    // Half a second later a quiet signal comes through unchanged.
    std::vector<float> quiet(2 * kSampleRate / 2, 0.5f);
    limiter.Process(quiet.data(), kSampleRate / 2);
    EXPECT_NEAR(quiet.back(), 0.5f, 1e-3f);
}

TEST(SoftLimiterTest, TheCurveIsContinuousAtTheKneeAndBelowOne) {
    EXPECT_FLOAT_EQ(SoftLimiter::Curve(0.5f), 0.5f);
    EXPECT_NEAR(SoftLimiter::Curve(SoftLimiter::kKnee + 1e-4f), SoftLimiter::kKnee + 1e-4f, 1e-5f);
    for (float peak : {0.9f, 1.0f, 2.0f, 8.0f, 100.0f}) {
        EXPECT_LE(SoftLimiter::Curve(peak), 1.0f) << peak;
        EXPECT_LT(SoftLimiter::Curve(peak), peak) << peak;
    }
}

TEST(SoftLimiterTest, NonFiniteInputBecomesSilence) {
    SoftLimiter limiter(kSampleRate);
    std::vector<float> frames = {std::nanf(""), 0.5f, 0.25f, 0.25f};
    limiter.Process(frames.data(), 2);
    EXPECT_EQ(frames[0], 0.0f);
    EXPECT_FLOAT_EQ(frames[2], 0.25f);
}

TEST(SpscQueueTest, KeepsOrderAndRefusesWhenFull) {
    SpscQueue<int, 4> queue;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(queue.Push(i));
    }
    EXPECT_FALSE(queue.Push(99));
    int value = -1;
    ASSERT_TRUE(queue.Pop(value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(queue.Push(4));
    std::vector<int> rest;
    while (queue.Pop(value)) {
        rest.push_back(value);
    }
    EXPECT_EQ(rest, (std::vector<int>{1, 2, 3, 4}));
}

TEST(SpscQueueTest, HandsEveryItemOverBetweenTwoThreadsInOrder) {
    SpscQueue<int, 64> queue;
    constexpr int kItems = 200000;
    std::thread producer([&] {
        for (int i = 0; i < kItems;) {
            if (queue.Push(i)) {
                ++i;
            }
        }
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < kItems) {
        int value;
        if (queue.Pop(value)) {
            inOrder = inOrder && value == expected;
            ++expected;
        }
    }
    producer.join();
    EXPECT_TRUE(inOrder);
}

TEST(MixerTest, AFullQueueDropsCommandsInsteadOfBlocking) {
    const Sample a = Constant(0.1f, 10);
    Mixer mixer;
    std::size_t accepted = 0;
    for (std::size_t i = 0; i < Mixer::kQueueCapacity + 10; ++i) {
        accepted += mixer.Play(0, a, 1.0f, 1.0f) ? 1u : 0u;
    }
    EXPECT_EQ(accepted, Mixer::kQueueCapacity);
    Render(mixer, 1);
    EXPECT_TRUE(mixer.Play(0, a, 1.0f, 1.0f));
}

TEST(MixerTest, RenderingOnAnotherThreadWhileTheGameSubmits) {
    const Sample a = Constant(0.2f, 64);
    const Sample b = Constant(0.1f, 100000);
    Mixer mixer;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> out(512);
        while (!done) {
            mixer.Render(out.data(), 256);
        }
    });
    // Plays and stops while the other thread renders, for at least 200 buffers and 100 plays
    // (on a loaded machine the audio thread may render its 200 before this one starts).
    int submitted = 0;
    for (int i = 0; mixer.FramesRendered() < 256u * 200u || submitted < 100; ++i) {
        submitted += mixer.Play(i % 8, i % 3 == 0 ? b : a, 1.0f, 1.0f) ? 1 : 0;
        if (i % 5 == 0) {
            mixer.Stop((i + 3) % 8);
        }
    }
    // Everything stopped: once the hand-over and the fades are through, silence.
    // The queue may be full right now; the stop must get in all the same.
    while (!mixer.StopAll()) {
        std::this_thread::yield();
    }
    const auto stoppedAt = mixer.FramesRendered();
    while (mixer.FramesRendered() < stoppedAt + 256u * 4u) {
        std::this_thread::yield();
    }
    done = true;
    audio.join();
    EXPECT_GT(submitted, 0);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// A play that finds every voice sounding and none fading out cannot start: it is counted,
// and the voices already sounding go on. A cut voice's fade is taken before refusing.
TEST(MixerTest, APlayWithNoFreeVoiceIsCountedAndTheOthersGoOn) {
    const Sample a = Constant(0.01f, 48000);
    Mixer mixer;
    for (int tag = 0; tag < Mixer::kVoiceCount; ++tag) {
        mixer.Play(tag, a, 1.0f, 1.0f);
    }
    Render(mixer, 64);
    EXPECT_EQ(mixer.RefusedPlays(), 0u);
    mixer.Play(Mixer::kVoiceCount, a, 1.0f, 1.0f);
    Render(mixer, 64);
    EXPECT_EQ(mixer.RefusedPlays(), 1u);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoiceCount);
    mixer.Play(0, a, 1.0f, 1.0f);  // replaces tag 0: its old voice fades and is reused
    Render(mixer, 64);
    EXPECT_EQ(mixer.RefusedPlays(), 1u);
}

}  // namespace
}  // namespace vandor::engine::audio
