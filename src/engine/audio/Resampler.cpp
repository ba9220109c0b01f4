/*
 * Builds each output frame as a weighted sum of the input frames around its position, the weight
 * being a sinc shaped by a window. No state is kept between calls. Two channels of equal length
 * and rate give equally long results, so they can be converted one after the other.
 */
#include "engine/audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vandor::engine::audio {

namespace {

constexpr int kHalfTaps = 16;

double Sinc(double x) {
    // The limit at 0 is 1; dividing there would give NaN.
    return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// Blackman window over [-1, 1].
double Window(double x) {
    const double t = (x + 1.0) * 0.5;
    return 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * t) +
           0.08 * std::cos(4.0 * std::numbers::pi * t);
}

}  // namespace

std::vector<float> Resample(const std::vector<float>& input, int fromRate, int toRate) {
    if (fromRate == toRate || input.empty() || fromRate <= 0 || toRate <= 0) {
        return input;
    }
    const double ratio = static_cast<double>(toRate) / fromRate;
    // Going down in rate, the filter's cut-off follows the new Nyquist frequency.
    const double cutoff = std::min(1.0, ratio);
    // Half-width in input frames: halving the rate gives a cut-off of 0.5 and a reach of 32.
    const double reach = kHalfTaps / cutoff;
    const auto outputCount =
        static_cast<std::size_t>(std::floor(static_cast<double>(input.size()) * ratio));
    std::vector<float> output(outputCount);
    const auto last = static_cast<long>(input.size()) - 1;
    for (std::size_t i = 0; i < outputCount; ++i) {
        const double center = static_cast<double>(i) / ratio;
        // Frames beyond either end of the input count as silence.
        const long first = std::max(0L, static_cast<long>(std::ceil(center - reach)));
        const long end = std::min(last, static_cast<long>(std::floor(center + reach)));
        double sum = 0.0;
        for (long k = first; k <= end; ++k) {
            const double distance = static_cast<double>(k) - center;
            // The cut-off factor offsets the wider sinc, which keeps the level unchanged.
            sum += input[static_cast<std::size_t>(k)] * cutoff * Sinc(distance * cutoff) *
                   Window(distance / reach);
        }
        output[i] = static_cast<float>(sum);
    }
    return output;
}

}  // namespace vandor::engine::audio
