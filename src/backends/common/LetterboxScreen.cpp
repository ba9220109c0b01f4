/*
 * Centres a viewport of fixed shape in the window and converts window points into its pixels.
 * Resize has to run before the conversions and after each change of window size, since they use
 * the viewport it stored.
 */
#include "backends/common/LetterboxScreen.h"

#include <algorithm>
#include <cmath>

namespace vandor::backends {

Viewport FitLetterbox(int windowWidth, int windowHeight, float aspect) {
    if (windowWidth <= 0 || windowHeight <= 0 || aspect <= 0.0f) {
        return {};
    }
    // Full width is tried first. At 9:16 a 1920x1080 window would need a height of 3413, so the
    // height becomes 1080, the width 608 and x 656.
    int width = windowWidth;
    int height = static_cast<int>(std::lround(static_cast<float>(width) / aspect));
    if (height > windowHeight) {
        height = windowHeight;
        width = static_cast<int>(std::lround(static_cast<float>(height) * aspect));
    }
    // An extreme aspect can round a side down to 0.
    width = std::clamp(width, 1, windowWidth);
    height = std::clamp(height, 1, windowHeight);
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

void LetterboxScreen::Resize(int windowWidth, int windowHeight) {
    viewport_ = FitLetterbox(windowWidth, windowHeight);
}

engine::Vec2 LetterboxScreen::FromWindow(float windowX, float windowY) const {
    // Flips y about the viewport's bottom edge: with y 100 and height 800, window y 900 gives 0.
    return {windowX - static_cast<float>(viewport_.x),
            static_cast<float>(viewport_.y + viewport_.height) - windowY};
}

bool LetterboxScreen::Contains(engine::Vec2 screenPoint) const {
    return screenPoint.x >= 0.0f && screenPoint.y >= 0.0f &&
           screenPoint.x <= static_cast<float>(viewport_.width) &&
           screenPoint.y <= static_cast<float>(viewport_.height);
}

}  // namespace vandor::backends
