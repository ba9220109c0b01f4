#pragma once

#include <vector>

namespace vandor::engine::audio {

// Converts one channel between sample rates with a windowed-sinc filter. Runs
// once per sample at load time, so quality comes before speed.
std::vector<float> Resample(const std::vector<float>& input, int fromRate, int toRate);

}  // namespace vandor::engine::audio
