#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioFormat.h"

namespace vandor::engine::audio {

// A decoded sample in the mixer's format: interleaved stereo at kSampleRate,
// 16 bits a value (half the memory of float for 88 piano keys).
struct Sample {
    std::vector<std::int16_t> data;

    int FrameCount() const { return static_cast<int>(data.size() / kChannels); }
    double Duration() const { return static_cast<double>(FrameCount()) / kSampleRate; }
};

}  // namespace vandor::engine::audio
