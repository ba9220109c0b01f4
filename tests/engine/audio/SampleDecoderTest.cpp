/*
 * Checks decoding of sound files into the mixer's 16-bit stereo samples, and the resampler beneath
 * other rates. EncodedFile writes real WAV or Ogg files through libsndfile and returns their
 * bytes, which DecodeSample and ProbeDuration then read from memory. Exact values are compared
 * where the rate already fits; resampled or lossy sound is judged by its length and by the pitch
 * that MeasuredFrequency counts.
 */
#include "engine/audio/SampleDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <ostream>

#include <sndfile.h>
#include <unistd.h>

#include "engine/audio/Resampler.h"

namespace vandor::engine::audio {
namespace {

namespace fs = std::filesystem;

// A sound file written by the sound-file library, returned as its bytes.
std::vector<std::uint8_t> EncodedFile(int format, int rate, int channels,
                                      const std::vector<float>& interleaved) {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps calls
    // within one process apart.
    const fs::path path =
        fs::temp_directory_path() /
        ("keyfall-decoder-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    // EXPECT_NE does not leave the function, and ASSERT cannot be used in one that returns a
    // value, so the null handle is caught here.
    if (file == nullptr) {
        return {};
    }
    // Counts frames, not values: six values in two channels are three frames.
    sf_writef_float(
        file, interleaved.data(),
        static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels)));
    // Closing completes the header and flushes the data, so it must come before the file is read
    // back.
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

std::vector<float> Sine(double frequency, int rate, int frames, float level = 0.5f) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        out[static_cast<std::size_t>(i)] =
            level * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
    }
    return out;
}

// Upward zero crossings per second of the left channel.
double MeasuredFrequency(const Sample& sample) {
    int crossings = 0;
    for (int i = 1; i < sample.FrameCount(); ++i) {
        // Below zero, then zero or above: a value of exactly zero is counted on arrival and not
        // again when the wave leaves it.
        if (sample.data[static_cast<std::size_t>(2 * (i - 1))] < 0 &&
            sample.data[static_cast<std::size_t>(2 * i)] >= 0) {
            ++crossings;
        }
    }
    return crossings / sample.Duration();
}

TEST(SampleDecoderTest, StereoWavAtTheMixerRateComesThroughAsIs) {
    std::vector<float> frames = {0.5f, -0.5f, 0.25f, -0.25f, 0.0f, 1.0f};
    const auto bytes = EncodedFile(SF_FORMAT_WAV | SF_FORMAT_FLOAT, kSampleRate, 2, frames);
    std::string error;
    auto sample = DecodeSample(bytes, &error);
    ASSERT_TRUE(sample) << error;
    ASSERT_EQ(sample->FrameCount(), 3);
    EXPECT_EQ(sample->data[0], 16384);
    EXPECT_EQ(sample->data[1], -16384);
    // 1.0 would scale to 32768, one more than 16 bits can hold, so it is held at 32767.
    EXPECT_EQ(sample->data[5], 32767);
}

TEST(SampleDecoderTest, MonoIsSpreadToBothSides) {
    const auto bytes =
        EncodedFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, kSampleRate, 1, {0.5f, -0.25f});
    auto sample = DecodeSample(bytes);
    ASSERT_TRUE(sample);
    ASSERT_EQ(sample->FrameCount(), 2);
    // Values 2 and 3 are the two sides of the second frame, and -0.25 * 32768 = -8192.
    EXPECT_EQ(sample->data[2], sample->data[3]);
    EXPECT_NEAR(sample->data[2], -8192, 1);
}

struct RateCase {
    int rate;
    double frequency;
};

void PrintTo(const RateCase& c, std::ostream* out) {
    *out << c.frequency << " Hz at " << c.rate << " Hz";
}

class ResampledDecodeTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(ResampledDecodeTest, OtherRatesKeepTheirLengthAndPitch) {
    const auto [rate, frequency] = GetParam();
    const auto bytes =
        EncodedFile(SF_FORMAT_WAV | SF_FORMAT_FLOAT, rate, 1, Sine(frequency, rate, rate / 2));
    auto sample = DecodeSample(bytes);
    ASSERT_TRUE(sample);
    // Allows one frame of rounding at each of the two rates.
    EXPECT_NEAR(sample->Duration(), 0.5, 1.0 / rate + 1.0 / kSampleRate);
    // One crossing more or less in half a second moves the result by 2 Hz, hence the margin of 4.
    EXPECT_NEAR(MeasuredFrequency(*sample), frequency, 4.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, ResampledDecodeTest,
                         ::testing::Values(RateCase{44100, 440.0}, RateCase{22050, 1000.0},
                                           RateCase{96000, 3000.0}),
                         [](const auto& test) { return "From" + std::to_string(test.param.rate); });

TEST(SampleDecoderTest, OggVorbisDecodesAndProbesWithoutDecoding) {
    const auto bytes = EncodedFile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, kSampleRate, 1,
                                   Sine(440.0, kSampleRate, kSampleRate));
    auto duration = ProbeDuration(bytes);
    ASSERT_TRUE(duration);
    EXPECT_NEAR(*duration, 1.0, 1e-3);
    auto sample = DecodeSample(bytes);
    ASSERT_TRUE(sample);
    EXPECT_NEAR(MeasuredFrequency(*sample), 440.0, 3.0);
}

TEST(SampleDecoderTest, BytesThatAreNoSoundFileFailWithAReason) {
    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'};
    std::string error;
    EXPECT_FALSE(DecodeSample(junk, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DecodeSample({}, &error));
    EXPECT_FALSE(ProbeDuration(junk));
}

TEST(SampleDecoderTest, ATruncatedFileDecodesWhatIsThere) {
    auto bytes = EncodedFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, kSampleRate, 2,
                             std::vector<float>(2000, 0.1f));
    // Cuts only data: the header stays whole and still announces all 1000 frames.
    bytes.resize(bytes.size() / 2);
    auto sample = DecodeSample(bytes);
    ASSERT_TRUE(sample);
    EXPECT_GT(sample->FrameCount(), 0);
    EXPECT_LT(sample->FrameCount(), 1000);
}

TEST(ResamplerTest, DownsamplingFiltersWhatTheNewRateCannotHold) {
    // 20 kHz at 96 kHz cannot exist at 32 kHz (Nyquist 16 kHz): it must go, not alias.
    const auto tone = Sine(20000.0, 96000, 9600, 1.0f);
    const auto out = Resample(tone, 96000, 32000);
    double energy = 0.0;
    // Leaves out 100 values at each end, where the filter meets the edges of the tone.
    for (std::size_t i = 100; i + 100 < out.size(); ++i) {
        energy += out[i] * out[i];
    }
    // The root mean square of a full-scale sine is about 0.707, so under 0.02 means that the tone
    // is all but gone.
    EXPECT_LT(std::sqrt(energy / static_cast<double>(out.size() - 200)), 0.02);
}

}  // namespace
}  // namespace vandor::engine::audio
