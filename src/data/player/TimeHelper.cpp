#include "data/player/TimeHelper.h"

#include <cmath>
#include <cstdint>

namespace vandor::keyfall {

// Whole seconds and the fraction apart: one double of nanoseconds since the epoch has too few
// digits to keep a quarter second exact.

double TimeHelper::DateTimeToUnixTimeStamp(DateTime dt) {
    const auto sinceEpoch = dt - Epoch();
    const auto whole = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const std::chrono::duration<double> fraction = sinceEpoch - whole;
    return static_cast<double>(whole.count()) + fraction.count();
}

TimeHelper::DateTime TimeHelper::UnixTimeStampToDateTime(double timeStamp) {
    const double whole = std::floor(timeStamp);
    const auto fraction = std::chrono::duration_cast<DateTime::duration>(
        std::chrono::duration<double>(timeStamp - whole));
    return Epoch() + std::chrono::seconds(static_cast<std::int64_t>(whole)) + fraction;
}

}  // namespace vandor::keyfall
