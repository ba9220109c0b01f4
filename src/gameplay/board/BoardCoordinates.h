#pragma once

#include "engine/math/Vec.h"
#include "platform/Screen.h"

namespace vandor::keyfall {

struct BoardLayout;

// Conversions between screen pixels, world units and board units (the tiles'
// own units under the line root), through the board camera. Asking moves nothing.
class BoardCoordinates {
  public:
    BoardCoordinates(const platform::Screen& screen, const BoardLayout& board)
        : screen_(screen), board_(board) {}

    engine::Vec3 ScreenToWorld(engine::Vec2 pixel) const;
    engine::Vec3 WorldToBoard(engine::Vec3 world) const;
    engine::Vec3 ScreenToBoard(engine::Vec2 pixel) const {
        return WorldToBoard(ScreenToWorld(pixel));
    }
    engine::Vec2 BoardToScreen(engine::Vec2 board) const;
    // The screen's bottom-right corner on the board.
    engine::Vec3 BottomRight() const;

  private:
    const platform::Screen& screen_;
    const BoardLayout& board_;
};

}  // namespace vandor::keyfall
