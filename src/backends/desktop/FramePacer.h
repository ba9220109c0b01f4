#pragma once

#include <chrono>

namespace vandor::backends::desktop {

// Holds the frame loop to a rate: sleeps most of the wait and spins the last
// moment, so frames start on time without burning a core. A late frame moves
// the schedule instead of bursting frames to catch up.
class FramePacer {
  public:
    // 0 frames per second: no cap.
    explicit FramePacer(int framesPerSecond = 0);

    void SetRate(int framesPerSecond);
    int Rate() const { return rate_; }
    // Returns when the next frame may start.
    void Wait();

  private:
    using Clock = std::chrono::steady_clock;
    int rate_ = 0;
    Clock::duration period_{};
    Clock::time_point next_{};
};

}  // namespace vandor::backends::desktop
