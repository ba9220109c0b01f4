/*
 * Turns a bound key's action into a touch position by asking the board, passing a column number
 * for column keys and none for start.
 */
#include "backends/desktop/input/KeyTouchPoint.h"

#include "gameplay/board/KeyTouchPoint.h"

namespace vandor::backends::desktop {

std::optional<engine::Vec2> KeyTouchPoint(keyfall::InGameUIController& board, KeyAction action) {
    if (const auto column = ColumnOf(action)) {
        return keyfall::KeyTouchPoint(board, column);
    }
    if (action == KeyAction::PressStart) {
        return keyfall::KeyTouchPoint(board, std::nullopt);
    }
    return std::nullopt;
}

}  // namespace vandor::backends::desktop
