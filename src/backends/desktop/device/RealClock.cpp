#include "backends/desktop/device/RealClock.h"

#include <algorithm>
#include <chrono>

namespace vandor::backends::desktop {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

RealClock::RealClock() : RealClock(SteadySeconds) {}

RealClock::RealClock(TimeSource source)
    : source_(std::move(source)), start_(source_()), lastFrame_(start_) {}

void RealClock::BeginFrame() {
    const double now = source_();
    float measured = static_cast<float>(now - lastFrame_);
    lastFrame_ = now;
    if (fixedStep_ > 0.0f) {
        measured = fixedStep_;
    }
    delta_ = std::clamp(measured, 0.0f, kMaxDeltaSeconds);
    // The first frame has no history to smooth against.
    smoothDelta_ = frame_ == 0 ? delta_ : smoothDelta_ + (delta_ - smoothDelta_) * kSmoothing;
    // Summed in double: a float sum of thousands of 1 ms steps drifts from the frame count.
    totalTime_ += delta_;
    time_ = static_cast<float>(totalTime_);
    ++frame_;
}

float RealClock::RealtimeSinceStartup() const {
    return static_cast<float>(source_() - start_);
}

}  // namespace vandor::backends::desktop
