#include "backends/desktop/LoopSchedule.h"

#include <algorithm>
#include <cmath>

namespace vandor::backends::desktop {

LoopSchedule::LoopSchedule(int logicHz, int drawHz, double start)
    : logicHz_(std::max(1, logicHz)),
      drawHz_(std::max(0, drawHz)),
      logicPeriod_(1.0 / logicHz_),
      drawPeriod_(drawHz_ > 0 ? 1.0 / drawHz_ : 0.0),
      nextLogic_(start),
      nextDraw_(start),
      lastDraw_(start) {}

double LoopSchedule::TakeLogicFrame(double now) {
    const double behind = now - nextLogic_;
    lastDropped_ = 0.0;
    if (behind > kMaxCatchUpSeconds) {
        // Whole periods, so the frames keep their phase against the clock.
        const double skipped = std::floor((behind - kMaxCatchUpSeconds) / logicPeriod_) + 1.0;
        nextLogic_ += skipped * logicPeriod_;
        dropped_ += static_cast<long long>(skipped);
        lastDropped_ = skipped * logicPeriod_;
    }
    const double at = nextLogic_;
    nextLogic_ += logicPeriod_;
    ranSinceDraw_ = true;
    return at;
}

bool LoopSchedule::DrawDue(double now) const {
    if (drawHz_ == 0) {
        return ranSinceDraw_;
    }
    return now >= nextDraw_;
}

bool LoopSchedule::DrawOverdue(double now) const {
    if (drawHz_ == 0 || now < nextDraw_) {
        return false;
    }
    // The window's first frame waits for one logic frame only, not for the start's slow
    // frames (samples decoding in slices) to catch up.
    return drawn_ ? now - lastDraw_ >= kMaxCatchUpSeconds : ranSinceDraw_;
}

void LoopSchedule::DrawDone(double now) {
    ranSinceDraw_ = false;
    drawn_ = true;
    lastDraw_ = now;
    if (drawHz_ == 0) {
        return;
    }
    nextDraw_ += drawPeriod_;
    // A late draw moves the schedule rather than drawing twice in a row to catch up.
    if (nextDraw_ <= now) {
        nextDraw_ = now + drawPeriod_;
    }
}

double LoopSchedule::NextWake() const {
    if (drawHz_ == 0) {
        return nextLogic_;
    }
    return std::min(nextLogic_, nextDraw_);
}

}  // namespace vandor::backends::desktop
