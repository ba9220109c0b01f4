#pragma once

#include <chrono>
#include <functional>

#include "platform/Clock.h"

namespace vandor::backends {

// The wall clock as the game sees it: frame time measured between frames,
// clamped after stalls (a dragged window, a breakpoint) and smoothed so the
// board scrolls evenly through small jitter. Can also step a fixed time per
// frame, for measurements that must cover the same game time on any machine.
class RealClock : public platform::Clock {
  public:
    // Monotonic seconds.
    using TimeSource = std::function<double()>;

    static constexpr float kMaxDeltaSeconds = 0.1f;
    static constexpr float kSmoothing = 0.2f;

    RealClock();
    explicit RealClock(TimeSource source);

    // Starts the next frame.
    void BeginFrame();
    // 0 measures real frame time (the default). Set before the first frame, the step is
    // also the frame time reported until then: work sized by the frame (the piano's
    // loading slices) sees the frames it will run in.
    void SetFixedStep(float seconds);

    float RealtimeSinceStartup() const override;
    float Time() const override { return time_; }
    float DeltaTime() const override { return delta_; }
    float SmoothDeltaTime() const override { return smoothDelta_; }
    int FrameCount() const override { return frame_; }
    std::chrono::sys_seconds UtcNow() const override;
    // The system's time zone, as the C library reads it.
    std::chrono::local_seconds ToLocal(std::chrono::sys_seconds utc) const override;

  private:
    TimeSource source_;
    double start_;
    double lastFrame_;
    float fixedStep_ = 0.0f;
    double totalTime_ = 0.0;
    float time_ = 0.0f;
    float delta_ = 0.0f;
    float smoothDelta_ = 0.0f;
    int frame_ = 0;
};

// Seconds of the monotonic system clock.
double SteadySeconds();

}  // namespace vandor::backends
