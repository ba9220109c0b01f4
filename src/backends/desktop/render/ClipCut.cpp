/*
 * Trims a stretched copy to a clip rectangle by treating width and height as independent axes.
 * CutToClip rejects empty rectangles, has CutAxis shorten each axis in place, and reassembles the
 * results.
 */
#include "backends/desktop/render/ClipCut.h"

#include <algorithm>
#include <cmath>

namespace vandor::backends::desktop {

namespace {

struct Span {
    int source;
    int sourceLength;
    float target;
    float targetLength;
};

// One axis of the cut; false when nothing of the target is inside [low, high).
bool CutAxis(Span& span, float low, float high) {
    const float from = std::max(span.target, low);
    const float to = std::min(span.target + span.targetLength, high);
    if (to <= from) {
        return false;
    }
    // An axis wholly inside the clip returns before any rounding, so its numbers stay exact.
    if (from == span.target && to == span.target + span.targetLength) {
        return true;
    }
    const float texelsPerPixel = static_cast<float>(span.sourceLength) / span.targetLength;
    const int first =
        span.source + static_cast<int>(std::lround((from - span.target) * texelsPerPixel));
    const int last =
        span.source + static_cast<int>(std::lround((to - span.target) * texelsPerPixel));
    const int end = span.source + span.sourceLength;
    // With 10 texels over 40 pixels from 0 and a clip starting at 39, first rounds 9.75 up to 10
    // and is clamped to 9, while last is 10: one texel remains where the length would have been 0.
    span.source = std::clamp(first, span.source, end - 1);
    span.sourceLength = std::clamp(last, span.source + 1, end) - span.source;
    span.target = from;
    span.targetLength = to - from;
    return true;
}

}  // namespace

std::optional<CopyRects> CutToClip(const SDL_Rect& source, const SDL_FRect& target,
                                   const SDL_Rect& clip) {
    // This also keeps CutAxis from dividing by a zero target length.
    if (source.w <= 0 || source.h <= 0 || target.w <= 0.0f || target.h <= 0.0f) {
        return std::nullopt;
    }
    Span x{source.x, source.w, target.x, target.w};
    Span y{source.y, source.h, target.y, target.h};
    if (!CutAxis(x, static_cast<float>(clip.x), static_cast<float>(clip.x + clip.w)) ||
        !CutAxis(y, static_cast<float>(clip.y), static_cast<float>(clip.y + clip.h))) {
        return std::nullopt;
    }
    return CopyRects{{x.source, y.source, x.sourceLength, y.sourceLength},
                     {x.target, y.target, x.targetLength, y.targetLength}};
}

}  // namespace vandor::backends::desktop
