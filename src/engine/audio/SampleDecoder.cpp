/*
 * Turns file bytes into a 16-bit stereo sample in three steps: the reader yields interleaved
 * floats, these are split into two channels and resampled if needed, then both are rounded and
 * interleaved again. The split is needed because Resample takes one channel at a time.
 */
#include "engine/audio/SampleDecoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Resampler.h"
#include "engine/audio/SoundFileReader.h"

namespace vandor::engine::audio {

namespace {

std::int16_t ToInt16(float value) {
    // Clamping first keeps overshoot from the filter or the file in range: 1.5 becomes 32767 and
    // -1.0 becomes -32767.
    const float scaled = std::round(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
    return static_cast<std::int16_t>(scaled);
}

}  // namespace

std::optional<Sample> DecodeSample(std::span<const std::uint8_t> bytes, std::string* error) {
    std::optional<DecodedAudio> audio = ReadSoundFile(bytes, error);
    if (!audio) {
        return std::nullopt;
    }
    // At least 1, as ReadSoundFile rejects files without channels, so the division below is sound.
    const auto channels = static_cast<std::size_t>(audio->channels);
    const std::size_t frames = audio->interleaved.size() / channels;
    std::vector<float> left(frames);
    std::vector<float> right(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = audio->interleaved[i * channels];
        // Mono reads index 0 again; with six channels, indices 0 and 1 of each frame are used.
        right[i] = audio->interleaved[i * channels + (channels > 1 ? 1 : 0)];
    }
    if (audio->sampleRate != kSampleRate) {
        left = Resample(left, audio->sampleRate, kSampleRate);
        right = Resample(right, audio->sampleRate, kSampleRate);
    }
    Sample sample;
    sample.data.resize(left.size() * kChannels);
    for (std::size_t i = 0; i < left.size(); ++i) {
        sample.data[i * 2] = ToInt16(left[i]);
        sample.data[i * 2 + 1] = ToInt16(right[i]);
    }
    return sample;
}

std::optional<double> ProbeDuration(std::span<const std::uint8_t> bytes) {
    return ReadSoundFileDuration(bytes);
}

}  // namespace vandor::engine::audio
