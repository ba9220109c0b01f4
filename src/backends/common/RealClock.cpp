/*
 * Turns a monotonic time source into the times of a frame. BeginFrame takes one reading and sets
 * the values that Time and the delta methods report until the next call. RealtimeSinceStartup
 * reads the source anew each time and ignores clamping and the fixed step. Calendar time comes
 * from the system clock instead.
 */
#include "backends/common/RealClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace vandor::backends {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

RealClock::RealClock() : RealClock(SteadySeconds) {}

// The source is called while members are being initialised, so it must stay declared before
// start_.
RealClock::RealClock(TimeSource source)
    : source_(std::move(source)), start_(source_()), lastFrame_(start_) {}

void RealClock::BeginFrame() {
    const double now = source_();
    float measured = static_cast<float>(now - lastFrame_);
    // Updated under a fixed step too, so a return to measuring does not see one huge frame.
    lastFrame_ = now;
    if (fixedStep_ > 0.0f) {
        measured = fixedStep_;
    }
    // A 2 s stall counts as 0.1 s, so game time falls behind real time. A fixed step is capped as
    // well.
    delta_ = std::clamp(measured, 0.0f, kMaxDeltaSeconds);
    // The first frame has no history to smooth against.
    smoothDelta_ = frame_ == 0 ? delta_ : smoothDelta_ + (delta_ - smoothDelta_) * kSmoothing;
    // Summed in double: a float sum of thousands of 1 ms steps drifts from the frame count.
    totalTime_ += delta_;
    time_ = static_cast<float>(totalTime_);
    ++frame_;
}

std::chrono::sys_seconds RealClock::UtcNow() const {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::chrono::local_seconds RealClock::ToLocal(std::chrono::sys_seconds utc) const {
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(utc);
    std::tm fields{};
    // If the library cannot convert the time, UTC is passed off as local time.
    if (localtime_r(&seconds, &fields) == nullptr) {
        return local_seconds{utc.time_since_epoch()};
    }
    // The C fields count years from 1900 and months from 0.
    const local_days day{year{fields.tm_year + 1900} / (fields.tm_mon + 1) / fields.tm_mday};
    return day + hours{fields.tm_hour} + minutes{fields.tm_min} +
           std::chrono::seconds{fields.tm_sec};
}

void RealClock::SetFixedStep(float seconds) {
    fixedStep_ = seconds;
    if (frame_ == 0 && seconds > 0.0f) {
        delta_ = seconds;
        smoothDelta_ = seconds;
    }
}

float RealClock::RealtimeSinceStartup() const {
    return static_cast<float>(source_() - start_);
}

}  // namespace vandor::backends
