#pragma once

#include <cstdint>

namespace vandor::keyfall {

// The game screen's loading state; the numbers are fixed.
enum class UIState : std::int32_t {
    Initialized = 0,
    Downloading = 1,
    DownloadError = 2,
    ParsingLevelData = 3,
    ParseError = 4,
    TransitioningToGamePlay = 5,
};

}  // namespace vandor::keyfall
