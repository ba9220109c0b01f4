#pragma once

// SDL's software renderer drops a stretched copy that its clip rectangle cuts down to a
// sliver of the source (a rounded panel's edge at the bottom of a list, a long tile leaving
// the board). Cut to the clip first, the copy reaches it whole and inside the clip.

#include <optional>

#include <SDL_rect.h>

namespace vandor::backends::desktop {

struct CopyRects {
    SDL_Rect source;
    SDL_FRect target;
};

// The part of a copy of `source` over `target` that lies inside `clip`: the target cut to
// it and the source cut in proportion, on whole texels and at least one. Unchanged when the
// target lies inside the clip; none when nothing of it does.
std::optional<CopyRects> CutToClip(const SDL_Rect& source, const SDL_FRect& target,
                                   const SDL_Rect& clip);

}  // namespace vandor::backends::desktop
