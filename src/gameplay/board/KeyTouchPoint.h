#pragma once

#include <optional>

#include "engine/math/Vec.h"

namespace vandor::keyfall {

class InGameUIController;

// Where a key stands in for a finger on the board, in screen pixels. A column key
// (0-3) touches that column's centre in the row of the lowest unplayed tile, so the
// wrong column is a wrong tap as a finger's would be; while the start tile waits only
// its own column's key touches it. The start key (no column) presses the waiting start
// tile, or the next tile of a run paused for its next tap. Nothing when the board
// offers no target.
std::optional<engine::Vec2> KeyTouchPoint(const InGameUIController& board,
                                          std::optional<int> column);

// Where a finger would tap next: the waiting start tile, else the lowest unplayed tile.
std::optional<engine::Vec2> NextTapPoint(const InGameUIController& board);

}  // namespace vandor::keyfall
