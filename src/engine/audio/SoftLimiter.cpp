#include "engine/audio/SoftLimiter.h"

#include <algorithm>
#include <cmath>

namespace vandor::engine::audio {

SoftLimiter::SoftLimiter(int sampleRate, float releaseSeconds)
    : release_(std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)))) {}

float SoftLimiter::Curve(float peak) {
    if (peak <= kKnee) {
        return peak;
    }
    constexpr float range = 1.0f - kKnee;
    // Slope 1 at the knee, so the bend is smooth; tends to 1 slowly enough that
    // even a tenfold overload keeps its shape below full scale.
    const float over = (peak - kKnee) / range;
    return kKnee + range * over / (1.0f + over);
}

void SoftLimiter::Process(float* frames, int count) {
    for (int i = 0; i < count; ++i) {
        float& left = frames[2 * i];
        float& right = frames[2 * i + 1];
        // A non-finite value would poison the envelope for good.
        if (!std::isfinite(left)) {
            left = 0.0f;
        }
        if (!std::isfinite(right)) {
            right = 0.0f;
        }
        const float peak = std::max(std::fabs(left), std::fabs(right));
        envelope_ = peak > envelope_ ? peak : peak + release_ * (envelope_ - peak);
        if (envelope_ > kKnee) {
            // envelope >= peak, so |out| <= Curve(envelope) < 1.
            const float gain = Curve(envelope_) / envelope_;
            // The clamp only catches rounding at the very top of the curve.
            left = std::clamp(left * gain, -1.0f, 1.0f);
            right = std::clamp(right * gain, -1.0f, 1.0f);
        }
    }
}

}  // namespace vandor::engine::audio
