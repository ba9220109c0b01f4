#pragma once

#include <chrono>

namespace vandor::platform {

// Time as the device reports it. Game logic never reads the wall clock itself,
// so tests and the simulator drive time by hand.
class Clock {
  public:
    virtual ~Clock() = default;

    // Seconds of real time since start-up.
    virtual float RealtimeSinceStartup() const = 0;
    // Seconds of game time at the start of the current frame.
    virtual float Time() const = 0;
    // Seconds the last frame took.
    virtual float DeltaTime() const = 0;
    // Frame time smoothed over recent frames; the board scrolls by it.
    virtual float SmoothDeltaTime() const = 0;
    virtual int FrameCount() const = 0;

    // The calendar: the wall clock now, and a moment read in the device's time zone.
    virtual std::chrono::sys_seconds UtcNow() const = 0;
    virtual std::chrono::local_seconds ToLocal(std::chrono::sys_seconds utc) const = 0;
    std::chrono::local_seconds LocalNow() const { return ToLocal(UtcNow()); }
};

}  // namespace vandor::platform
