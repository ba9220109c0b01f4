#include "data/player/TimeHelper.h"

namespace vandor::keyfall {

double TimeHelper::DateTimeToUnixTimeStamp(DateTime dt) {
    return std::chrono::duration<double>(dt - Epoch()).count();
}

TimeHelper::DateTime TimeHelper::UnixTimeStampToDateTime(double timeStamp) {
    return Epoch() +
           std::chrono::duration_cast<DateTime::duration>(std::chrono::duration<double>(timeStamp));
}

}  // namespace vandor::keyfall
