#pragma once

#include <cstdint>
#include <string>

namespace vandor::backends::web {

// One input event of the page, kept until the next frame reads it, in canvas pixels
// (origin top-left). Touches carry the browser's finger identifier; the mouse is -1.
struct PageEvent {
    enum class Kind { Press, Move, Release, Cancel, Wheel, KeyDown, KeyUp };
    Kind kind = Kind::Press;
    std::int64_t pointer = -1;
    float x = 0.0f;
    float y = 0.0f;
    float wheelY = 0.0f;
    // The browser's time of the event (performance.now(), ms).
    double timestamp = 0.0;
    // When the page's handler saw it (same clock).
    double received = 0.0;
    std::string code;  // KeyboardEvent.code: "KeyD", "Space", "Escape", ...
};

}  // namespace vandor::backends::web
