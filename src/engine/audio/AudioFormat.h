#pragma once

namespace vandor::engine::audio {

// The one format the mixer runs at: every sample is converted to it at load.
inline constexpr int kSampleRate = 48000;
inline constexpr int kChannels = 2;

}  // namespace vandor::engine::audio
