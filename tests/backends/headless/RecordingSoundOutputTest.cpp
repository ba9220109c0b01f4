/*
 * Plays samples through the recording sound output while the host's clock moves, then looks at two
 * results: the list of recorded plays and the offline mix rendered from it. The mix is interleaved
 * stereo, and the helpers search it by frame, so a game time is turned into a frame number before
 * it is compared with a sound's place in the mix.
 */
#include "backends/headless/RecordingSoundOutput.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PianoSamples.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/audio/AudioFormat.h"

namespace vandor::backends::headless {
namespace {

using engine::audio::kSampleRate;

// The first frame whose level passes `threshold`, or -1.
long FirstSound(const std::vector<float>& mix, float threshold = 1e-3f, long from = 0) {
    // Frame i has its two channels at 2i and 2i + 1, and either one can count as sound. The
    // comparison is strict, so a threshold of 0 finds any sample that is not exactly zero.
    for (long i = from; i < static_cast<long>(mix.size() / 2); ++i) {
        if (std::fabs(mix[static_cast<std::size_t>(2 * i)]) > threshold ||
            std::fabs(mix[static_cast<std::size_t>(2 * i + 1)]) > threshold) {
            return i;
        }
    }
    return -1;
}

float Peak(const std::vector<float>& mix, long fromFrame, long toFrame) {
    float peak = 0.0f;
    // Covers the frames from fromFrame up to but not including toFrame, cut at the end of the mix;
    // an empty range gives 0.
    for (long i = fromFrame; i < toFrame && i < static_cast<long>(mix.size() / 2); ++i) {
        peak = std::max({peak, std::fabs(mix[static_cast<std::size_t>(2 * i)]),
                         std::fabs(mix[static_cast<std::size_t>(2 * i + 1)])});
    }
    return peak;
}

long Frame(float seconds) {
    return std::lround(seconds * kSampleRate);
}

struct RecordingFixture : ::testing::Test {
    HeadlessHost::Options Options() {
        HeadlessHost::Options options;
        // A step of 1/64 s is exact in binary floating point, so sums of steps carry no rounding
        // error into the expected times.
        options.fps = 64.0f;
        return options;
    }
    HeadlessHost host{Options()};
    // Refers into host, so it must be declared after it.
    RecordingSoundOutput& sound = host.Sound();
};

TEST_F(RecordingFixture, RecordsEveryPlayWithItsGameTimeAndVolumes) {
    sound.MakePool(5);
    const int id = sound.Load("Piano/60.ogg", 1);
    host.StepFrames(4);
    EXPECT_GT(sound.Play(id, 0.5f, -1.0f, 1, 0, 1.0f), 0);
    host.Step();
    // An id that was not loaded returns 0 but is still recorded, with an empty name.
    EXPECT_EQ(sound.Play(99, 0.25f, 0.75f, 2, 1, 1.5f), 0);
    ASSERT_EQ(sound.Plays().size(), 2u);
    const auto& first = sound.Plays()[0];
    EXPECT_FLOAT_EQ(first.time, 4.0f / 64.0f);
    EXPECT_EQ(first.name, "Piano/60.ogg");
    // The play passed -1 as right volume and 0.5 as left: a negative right volume takes the left
    // one's value.
    EXPECT_FLOAT_EQ(first.rightVolume, 0.5f);
    const auto& second = sound.Plays()[1];
    EXPECT_FLOAT_EQ(second.time, 5.0f / 64.0f);
    EXPECT_EQ(second.name, "");
    EXPECT_FLOAT_EQ(second.rightVolume, 0.75f);
    EXPECT_EQ(second.loop, 1);
}

TEST_F(RecordingFixture, TheOfflineMixSoundsEachPlayAtItsTime) {
    KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES();
    sound.MakePool(5);
    const int id = sound.Load("Piano/60.ogg", 1);
    host.RunFor(0.5f);
    sound.Play(id, 1.0f, -1.0f, 1, 0, 1.0f);
    host.RunFor(1.0f);
    sound.Play(id, 1.0f, -1.0f, 1, 0, 1.0f);
    const float firstTime = sound.Plays()[0].time;
    const float secondTime = sound.Plays()[1].time;

    const auto mix = sound.MixOffline(2.5f);
    ASSERT_EQ(mix.size(), static_cast<std::size_t>(2 * Frame(2.5f)));
    // Silence up to the first play, sound within a millisecond of it.
    const long onset = FirstSound(mix);
    EXPECT_GE(onset, Frame(firstTime));
    EXPECT_LT(onset, Frame(firstTime) + 48);
    // The second strike is louder than the decayed first just before it.
    const long second = Frame(secondTime);
    // Compares the 2400 frames on each side of the second strike.
    EXPECT_GT(Peak(mix, second, second + 2400), 2.0f * Peak(mix, second - 2400, second));
}

TEST_F(RecordingFixture, EngineVoicePlaysAndStopsAreMixedToo) {
    KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES();
    sound.CreateVoices(5);
    const int clip = sound.LoadClip("Piano/48");
    host.RunFor(0.25f);
    sound.PlayOnVoice(3, clip, 0.8f);
    EXPECT_TRUE(sound.IsVoicePlaying(3));
    EXPECT_EQ(sound.Plays().back().voice, 3);
    host.RunFor(0.25f);
    sound.StopVoice(3);
    // The clock has not moved since the stop, so this is the time at which the voice was stopped,
    // about 0.5 s.
    const float stoppedAt = host.Clock().Time();
    EXPECT_FALSE(sound.IsVoicePlaying(3));

    const auto mix = sound.MixOffline(1.0f);
    const long onset = FirstSound(mix);
    EXPECT_GE(onset, Frame(0.25f));
    EXPECT_LT(onset, Frame(0.25f) + 48);
    // After the stop's short fade: silence.
    EXPECT_EQ(FirstSound(mix, 1e-6f, Frame(stoppedAt) + 100), -1);
}

TEST_F(RecordingFixture, VoicePositionsFollowTheRealClipLengths) {
    KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES();
    sound.CreateVoices(1);
    const int clip = sound.LoadClip("Piano/60");
    sound.PlayOnVoice(0, clip, 1.0f);
    host.RunFor(1.0f);
    // The tolerance is one frame of the host, 1/64 s.
    EXPECT_NEAR(sound.VoicePosition(0), 1.0f, 1.0f / 64.0f);
    // Four seconds after the start the clip has run out, and a voice that is not playing reports
    // position 0.
    host.RunFor(3.0f);
    EXPECT_FALSE(sound.IsVoicePlaying(0));
    EXPECT_EQ(sound.VoicePosition(0), 0.0f);
}

TEST_F(RecordingFixture, MissingSamplesLoadAsMinusOneAndMixToSilence) {
    sound.missing = {"Piano/61.ogg"};
    sound.MakePool(5);
    EXPECT_EQ(sound.Load("Piano/61.ogg", 1), -1);
    // Known to the recorder but absent from the packaged samples.
    const int ghost = sound.Load("Piano/999.ogg", 1);
    EXPECT_GT(ghost, 0);
    sound.Play(ghost, 1.0f, -1.0f, 1, 0, 1.0f);
    sound.Play(-1, 1.0f, -1.0f, 1, 0, 1.0f);
    const auto mix = sound.MixOffline(0.5f);
    // With a threshold of 0 the mix must be exactly zero: neither the ghost sample nor the play
    // with id -1 may leave a trace.
    EXPECT_EQ(FirstSound(mix, 0.0f), -1);
}

TEST_F(RecordingFixture, AReleasedPoolForgetsItsSamples) {
    sound.MakePool(5);
    const int id = sound.Load("Piano/60.ogg", 1);
    sound.ReleasePool();
    EXPECT_FALSE(sound.HasPool());
    EXPECT_EQ(sound.Load("Piano/60.ogg", 1), -1);
    // The id was valid before the release; now it plays like an unknown one and returns 0.
    EXPECT_EQ(sound.Play(id, 1.0f, -1.0f, 1, 0, 1.0f), 0);
    EXPECT_EQ(FirstSound(sound.MixOffline(0.5f), 0.0f), -1);
}

}  // namespace
}  // namespace vandor::backends::headless
