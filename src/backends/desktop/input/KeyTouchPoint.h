#pragma once

#include <optional>

#include "backends/desktop/input/InputBindings.h"
#include "engine/math/Vec.h"

namespace vandor::keyfall {
class InGameUIController;
}

namespace vandor::backends::desktop {

// Where a column key or the start key touches the screen, in screen pixels:
// a column key at that column's centre in the row of the lowest unplayed tile
// (so the wrong column is a wrong tap, as a finger's would be), the start key
// and the start tile's own column key on the start tile while it waits. Nothing when the board
// offers no target.
std::optional<engine::Vec2> KeyTouchPoint(keyfall::InGameUIController& board, KeyAction action);

}  // namespace vandor::backends::desktop
