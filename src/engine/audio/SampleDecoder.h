#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/Sample.h"

namespace vandor::engine::audio {

// Decodes a sound file held in memory (Ogg Vorbis, WAV, FLAC: whatever the
// sound-file library reads) into the mixer's format: mono is spread to both
// sides, extra channels are dropped, other rates are resampled to kSampleRate.
// Nothing on failure; `error` then says why.
std::optional<Sample> DecodeSample(std::span<const std::uint8_t> bytes,
                                   std::string* error = nullptr);

// The file's length in seconds without decoding it.
std::optional<double> ProbeDuration(std::span<const std::uint8_t> bytes);

}  // namespace vandor::engine::audio
