#pragma once

// Reads a sound file held in memory into float frames at the file's own rate and
// channel count; each build has one implementation (the system's sound-file library, or
// a Vorbis decoder where there is none).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vandor::engine::audio {

struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> interleaved;
};

// Nothing on failure; `error` then says why.
std::optional<DecodedAudio> ReadSoundFile(std::span<const std::uint8_t> bytes, std::string* error);
std::optional<double> ReadSoundFileDuration(std::span<const std::uint8_t> bytes);

}  // namespace vandor::engine::audio
