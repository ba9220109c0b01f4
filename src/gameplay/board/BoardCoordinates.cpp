/*
 * Converts points between pixels, world and board by chaining the board camera with the line
 * root's transform. Screen size and transforms are read on each call, so a result holds only until
 * the camera or line root moves.
 */
#include "gameplay/board/BoardCoordinates.h"

#include "gameplay/board/GameScreenLayout.h"

namespace vandor::keyfall {

engine::Vec3 BoardCoordinates::ScreenToWorld(engine::Vec2 pixel) const {
    return board_.camera->ScreenToWorld(pixel, static_cast<float>(screen_.Width()),
                                        static_cast<float>(screen_.Height()));
}

engine::Vec3 BoardCoordinates::WorldToBoard(engine::Vec3 world) const {
    return board_.lineRoot->InverseTransformPoint(world);
}

engine::Vec2 BoardCoordinates::BoardToScreen(engine::Vec2 board) const {
    // Board points lie in the line root's z = 0 plane.
    const engine::Vec3 world = board_.lineRoot->TransformPoint({board.x, board.y, 0.0f});
    return board_.camera->WorldToScreen(world, static_cast<float>(screen_.Width()),
                                        static_cast<float>(screen_.Height()));
}

engine::Vec3 BoardCoordinates::BottomRight() const {
    return WorldToBoard(board_.bottomRightLocation->WorldPosition());
}

}  // namespace vandor::keyfall
