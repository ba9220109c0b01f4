#pragma once

#include <chrono>

namespace vandor::keyfall {

// Times as Unix seconds (UTC, fractions kept) and back.
class TimeHelper {
  public:
    using DateTime = std::chrono::system_clock::time_point;

    TimeHelper() = delete;

    static DateTime Epoch() { return DateTime{}; }
    static double DateTimeToUnixTimeStamp(DateTime dt);
    static DateTime UnixTimeStampToDateTime(double timeStamp);
    static DateTime UtcNow() { return std::chrono::system_clock::now(); }
};

}  // namespace vandor::keyfall
