#pragma once

namespace vandor::engine::audio {

// Keeps a stereo mix inside [-1, 1] without clipping: below the knee the
// signal passes untouched; above it the gain follows the peak at once and
// recovers slowly, and the peak is bent onto a curve that never reaches 1.
class SoftLimiter {
  public:
    static constexpr float kKnee = 0.8f;

    explicit SoftLimiter(int sampleRate, float releaseSeconds = 0.12f);

    // In place, interleaved stereo.
    void Process(float* frames, int count);
    float Envelope() const { return envelope_; }

    // The output level for a peak of `peak` (< 1 for any input).
    static float Curve(float peak);

  private:
    float release_;
    float envelope_ = 0.0f;
};

}  // namespace vandor::engine::audio
