/*
 * Measures the packaged piano samples and checks loudness, attack, fade and pitch against fixed
 * limits. SetUpTestSuite loads and decodes the keys once and reduces each to a KeyFacts, so the
 * tests compare numbers and never touch the audio again. A key that cannot be loaded or decoded
 * leaves no entry, which the count in the first test brings to light.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PianoSamples.h"
#include "audio/MidiPlayer.h"
#include "backends/common/DiskResources.h"
#include "engine/audio/SampleDecoder.h"

namespace vandor::keyfall {
namespace {

using engine::audio::Sample;

// What the tests need to know of one key; levels are fractions of 16-bit full scale.
struct KeyFacts {
    int key;
    float peak;
    // Stays -1 if no frame qualifies, as with an empty sample.
    int attackFrame;  // first frame at 1/100 (-40 dB) of the key's peak
    float tailLevel;  // loudest value of the last 10 ms
    double seconds;
    // 0 when not measured: keys outside 40 to 84, or a sample too short.
    double pitch;  // Hz, from the strongest autocorrelation near the key's own pitch
};

// Equal temperament from key 69 at 440 Hz: twelve keys lower, key 57, gives 220 Hz.
double ExpectedPitch(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// One channel's value at a frame (channel 0 left, 1 right).
int At(const Sample& sample, int frame, int channel) {
    // Samples are interleaved, so frame 3 on the right is index 7. The frame is not range-checked;
    // callers stay below FrameCount().
    return sample.data[static_cast<std::size_t>(2 * frame + channel)];
}

// The period in [0.6, 1.6] x the expected one that best matches the sound
// between 0.1 s and 0.4 s.
double MeasurePitch(int key, const Sample& sample) {
    const int rate = engine::audio::kSampleRate;
    const int from = rate / 10;
    const int count = rate * 3 / 10;
    // The loop reads up to one lag past the window. Key 40, the lowest measured, is about 82 Hz,
    // so its longest lag is 1.6 / 82 = 0.02 s, inside the 0.05 s margin. Much lower keys would
    // need a larger one.
    if (sample.FrameCount() < from + count + rate / 20) {
        return 0.0;
    }
    const double expected = rate / ExpectedPitch(key);
    double best = -1e300;
    int bestLag = 0;
    // A periodic sound matches itself just as well at twice its period. Stopping at 1.6 keeps that
    // octave error out of the search.
    for (int lag = static_cast<int>(expected * 0.6); lag <= static_cast<int>(expected * 1.6);
         ++lag) {
        double sum = 0.0;
        for (int i = from; i < from + count; ++i) {
            sum += static_cast<double>(At(sample, i, 0)) * At(sample, i + lag, 0);
        }
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    // Lags are whole frames. At 48 kHz key 84 has a period of 45.9 frames, so rounding costs at
    // most about 1.1%, within the 2% the pitch test allows.
    return bestLag > 0 ? static_cast<double>(rate) / bestLag : 0.0;
}

KeyFacts Measure(int key, const Sample& sample) {
    KeyFacts facts{key, 0.0f, -1, 0.0f, sample.Duration(), 0.0};
    if (key >= 40 && key <= 84) {
        facts.pitch = MeasurePitch(key, sample);
    }
    // The peak over both channels has to be complete before the next loop, which takes its
    // threshold from it.
    for (auto v : sample.data) {
        facts.peak = std::max(facts.peak, std::fabs(v / 32768.0f));
    }
    for (int i = 0; i < sample.FrameCount() && facts.attackFrame < 0; ++i) {
        const float level = std::max(std::fabs(At(sample, i, 0) / 32768.0f),
                                     std::fabs(At(sample, i, 1) / 32768.0f));
        // In an all-zero sample the threshold is 0 and frame 0 qualifies, so silence is caught by
        // the peak test, not by the attack test.
        if (level >= facts.peak * 0.01f) {
            facts.attackFrame = i;
        }
    }
    const int tail = engine::audio::kSampleRate / 100;
    // The max with 0 lets a sample shorter than 10 ms be scanned whole.
    for (int i = std::max(0, sample.FrameCount() - tail); i < sample.FrameCount(); ++i) {
        facts.tailLevel = std::max(facts.tailLevel, std::fabs(At(sample, i, 0) / 32768.0f));
    }
    return facts;
}

// The 88 rendered keys, decoded once for the whole suite.
class PianoSamplesTest : public ::testing::Test {
  protected:
    void SetUp() override { KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES(); }
    // Runs before the first SetUp, and so before the skip check; missing files must be passed over
    // here without failing.
    static void SetUpTestSuite() {
        backends::DiskResources resources(backends::DefaultAssetsDirectory());
        for (int key = MidiPlayer::kFirstKey; key <= MidiPlayer::kLastKey; ++key) {
            auto bytes = resources.LoadBytes("Piano/" + std::to_string(key));
            if (!bytes) {
                continue;
            }
            if (auto sample = engine::audio::DecodeSample(*bytes)) {
                facts_->push_back(Measure(key, *sample));
            }
        }
    }
    // Filled in ascending key order, then only read, so the tests do not depend on their order.
    static inline std::vector<KeyFacts>* facts_ = new std::vector<KeyFacts>();
};

TEST_F(PianoSamplesTest, EveryKeyIsPackagedAndDecodes) {
    ASSERT_EQ(facts_->size(), 88u);
    EXPECT_EQ(facts_->front().key, 21);
    EXPECT_EQ(facts_->back().key, 108);
}

TEST_F(PianoSamplesTest, TheAttackStartsWithinOneMillisecond) {
    for (const auto& key : *facts_) {
        EXPECT_GE(key.attackFrame, 0) << key.key;
        // 48 frames are 1 ms at 48 kHz.
        EXPECT_LT(key.attackFrame, 48)
            << "key " << key.key << " starts " << key.attackFrame << " frames late";
    }
}

TEST_F(PianoSamplesTest, EachKeyFadesToSilenceWithinThreeSeconds) {
    for (const auto& key : *facts_) {
        EXPECT_GT(key.seconds, 2.0) << key.key;
        EXPECT_LE(key.seconds, 3.01) << key.key;
        EXPECT_LT(key.tailLevel, 0.002f) << key.key;
    }
}

TEST_F(PianoSamplesTest, EachFileSoundsItsOwnKey) {
    for (const auto& key : *facts_) {
        if (key.key >= 40 && key.key <= 84) {
            // Within a third of a semitone: the right key at the right rate.
            EXPECT_NEAR(key.pitch / ExpectedPitch(key.key), 1.0, 0.02)
                << "key " << key.key << ": " << key.pitch << " Hz";
        }
    }
}

TEST_F(PianoSamplesTest, OneGainForTheKeyboardPutsTheLoudestKeyAtHalfScale) {
    // On an empty list max_element returns end(), which must not be dereferenced below.
    ASSERT_FALSE(facts_->empty());
    const auto loudest =
        std::max_element(facts_->begin(), facts_->end(),
                         [](const auto& a, const auto& b) { return a.peak < b.peak; });
    // Lossy coding moves peaks by a little.
    EXPECT_NEAR(loudest->peak, 0.5f, 0.05f);
    for (const auto& key : *facts_) {
        // With the loudest key near 0.5, this floor allows a spread of about 25 to 1, or 28 dB.
        EXPECT_GT(key.peak, 0.02f) << "key " << key.key << " is nearly silent";
    }
}

}  // namespace
}  // namespace vandor::keyfall
