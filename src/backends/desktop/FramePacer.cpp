/*
 * Holds a frame loop to a deadline kept in next_. SetRate() derives the period and restarts the
 * deadline from the present moment; Wait() sleeps, then yields, until the deadline and moves it on
 * by one period.
 */
#include "backends/desktop/FramePacer.h"

#include <thread>

namespace vandor::backends::desktop {

FramePacer::FramePacer(int framesPerSecond) {
    SetRate(framesPerSecond);
}

void FramePacer::SetRate(int framesPerSecond) {
    rate_ = framesPerSecond > 0 ? framesPerSecond : 0;
    period_ = rate_ > 0 ? std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(1.0 / rate_))
                        : Clock::duration{};
    next_ = Clock::now() + period_;
}

void FramePacer::Wait() {
    if (rate_ == 0) {
        return;
    }
    const auto now = Clock::now();
    if (now >= next_) {
        // Late: start the schedule over from now rather than racing to catch up.
        next_ = now + period_;
        return;
    }
    // At 60 frames per second, a call 5 ms into the 16.7 ms period sleeps about 10.7 ms and yields
    // through the last one.
    const auto spinFrom = next_ - std::chrono::milliseconds(1);
    if (now < spinFrom) {
        std::this_thread::sleep_until(spinFrom);
    }
    while (Clock::now() < next_) {
        std::this_thread::yield();
    }
    next_ += period_;
}

}  // namespace vandor::backends::desktop
