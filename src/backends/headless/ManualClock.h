#pragma once

#include "platform/Clock.h"

namespace vandor::backends::headless {

// A clock that moves only when told: each Advance is one frame.
class ManualClock : public platform::Clock {
  public:
    explicit ManualClock(float frameSeconds = 1.0f / 60.0f) : frameSeconds_(frameSeconds) {}

    float RealtimeSinceStartup() const override { return static_cast<float>(realtime_); }
    float Time() const override { return static_cast<float>(time_); }
    float DeltaTime() const override { return delta_; }
    float SmoothDeltaTime() const override { return delta_; }
    int FrameCount() const override { return frame_; }

    // Starts the next frame, frameSeconds later.
    void Advance() { Advance(frameSeconds_); }
    void Advance(float seconds) {
        delta_ = seconds;
        time_ += seconds;
        realtime_ += seconds;
        ++frame_;
    }
    // Real time that passes inside a frame (work that takes long), without a new frame.
    void AddRealtime(float seconds) { realtime_ += seconds; }

    float FrameSeconds() const { return frameSeconds_; }
    void SetFrameSeconds(float seconds) { frameSeconds_ = seconds; }

  private:
    float frameSeconds_;
    // Summed in double: a float sum stops growing once a frame is below half its step (after
    // 2^19 s at 60 frames a second), and every timer of the game would stop with it.
    double realtime_ = 0.0;
    double time_ = 0.0;
    float delta_ = 0.0f;
    int frame_ = 0;
};

}  // namespace vandor::backends::headless
