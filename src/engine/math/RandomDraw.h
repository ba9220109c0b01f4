#pragma once

// Uniform draws from a 32-bit generator, the same sequence on every standard library (the
// library's own distributions are free to differ, and do): a seeded run must judge alike
// natively and in the browser.

#include <cstdint>
#include <limits>
#include <random>

namespace vandor::engine {

// Uniform in [low, high], by rejection so every value is equally likely; low when the
// range is empty.
template <typename Generator>
int DrawInt(Generator& generator, int low, int high) {
    static_assert(Generator::min() == 0 && Generator::max() == 0xFFFFFFFFu,
                  "a generator of whole 32-bit words");
    if (high <= low) {
        return low;
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    const std::uint64_t words = std::uint64_t{1} << 32;
    // The largest multiple of span that fits: draws above it would favour small values.
    const std::uint64_t limit = words - words % span;
    std::uint64_t word = 0;
    do {
        word = static_cast<std::uint64_t>(generator());
    } while (word >= limit);
    return static_cast<int>(static_cast<std::int64_t>(low) +
                            static_cast<std::int64_t>(word % span));
}

// Uniform in [low, high) on a grid of 2^24 steps, the precision of a float in [0, 1).
template <typename Generator>
float DrawFloat(Generator& generator, float low, float high) {
    static_assert(Generator::min() == 0 && Generator::max() == 0xFFFFFFFFu,
                  "a generator of whole 32-bit words");
    const auto step = static_cast<float>(static_cast<std::uint32_t>(generator()) >> 8);
    const float unit = step * (1.0f / 16777216.0f);
    return low + (high - low) * unit;
}

}  // namespace vandor::engine
