#pragma once

#include <string>
#include <vector>

namespace vandor::engine::audio {

// Writes interleaved stereo float frames as a 16-bit PCM WAV file (values
// outside [-1, 1] are clipped), replacing any file there in one step. False, with the reason
// in `error`, on failure; the old file is then left as it was.
bool WriteWav16(const std::string& path, const std::vector<float>& interleaved, int sampleRate,
                std::string* error = nullptr);

}  // namespace vandor::engine::audio
