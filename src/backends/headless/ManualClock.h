#pragma once

#include <chrono>
#include <cmath>

#include "platform/Clock.h"

namespace vandor::backends::headless {

// A clock that moves only when told: each Advance is one frame. Its wall clock starts
// at a fixed moment in a zone of fixed offset (both settable) and follows the real time.
class ManualClock : public platform::Clock {
  public:
    static constexpr std::chrono::sys_seconds kDefaultUtc =
        std::chrono::sys_days{std::chrono::year{2026} / 1 / 15} + std::chrono::hours{12};

    explicit ManualClock(float frameSeconds = 1.0f / 60.0f) : frameSeconds_(frameSeconds) {}

    float RealtimeSinceStartup() const override { return static_cast<float>(realtime_); }
    float Time() const override { return static_cast<float>(time_); }
    float DeltaTime() const override { return delta_; }
    float SmoothDeltaTime() const override { return delta_; }
    int FrameCount() const override { return frame_; }

    std::chrono::sys_seconds UtcNow() const override {
        const auto passed = static_cast<long long>(std::floor(realtime_ - realtimeAtUtc_));
        return utc_ + std::chrono::seconds{passed};
    }
    std::chrono::local_seconds ToLocal(std::chrono::sys_seconds utc) const override {
        return std::chrono::local_seconds{utc.time_since_epoch()} + utcOffset_;
    }
    // The wall clock reads `utc` now and moves on with the real time from here.
    void SetUtcNow(std::chrono::sys_seconds utc) {
        utc_ = utc;
        realtimeAtUtc_ = realtime_;
    }
    // Sets the wall clock so that the local time reads `local` now.
    void SetLocalNow(std::chrono::local_seconds local) {
        SetUtcNow(std::chrono::sys_seconds{(local - utcOffset_).time_since_epoch()});
    }
    void SetUtcOffset(std::chrono::seconds offset) { utcOffset_ = offset; }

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
    // Summed in double, as the desktop clock does: a float sum of many short frames
    // drifts, and a replay must see the same times on both.
    double realtime_ = 0.0;
    double time_ = 0.0;
    float delta_ = 0.0f;
    int frame_ = 0;
    std::chrono::sys_seconds utc_ = kDefaultUtc;
    float realtimeAtUtc_ = 0.0f;
    std::chrono::seconds utcOffset_{0};
};

}  // namespace vandor::backends::headless
