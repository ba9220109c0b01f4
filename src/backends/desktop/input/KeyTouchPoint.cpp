#include "backends/desktop/input/KeyTouchPoint.h"

#include <algorithm>

#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/TileLayout.h"

namespace vandor::backends::desktop {

using keyfall::GameState;
using keyfall::InGameUIController;
using keyfall::NoteSimple;
using keyfall::NoteStart;
namespace tile_layout = keyfall::tile_layout;

namespace {

constexpr float kHalfColumn = 136.0f;   // half of the 272-unit column the wrong-tap test uses
constexpr float kTouchHeight = 240.0f;  // a finger meets a tap tile about halfway up
constexpr float kEdgeMargin = 40.0f;    // keep the point inside the screen and the tile

// The row height at which a key touches the lowest unplayed tile: halfway up a
// tap tile, kept on screen and inside the tile.
float TouchRow(InGameUIController& board, const NoteSimple& tile) {
    const float bottom = board.GetBottomPosition().y;
    const float low = std::max(tile.BoardY() + kEdgeMargin, bottom + kEdgeMargin);
    const float high = tile.BoardY() + static_cast<float>(tile.height) - kEdgeMargin;
    const float wanted =
        tile.BoardY() + std::min(kTouchHeight, static_cast<float>(tile.height) * 0.5f);
    return low <= high ? std::clamp(wanted, low, high) : wanted;
}

const NoteSimple* LowestUnplayed(const InGameUIController& board) {
    const auto& tiles = board.ListNoteActive();
    const auto it = std::find_if(tiles.begin(), tiles.end(),
                                 [](const NoteSimple* t) { return !t->GetFinish(); });
    return it != tiles.end() ? *it : nullptr;
}

}  // namespace

std::optional<engine::Vec2> KeyTouchPoint(InGameUIController& board, KeyAction action) {
    if (!board.IsSetUp()) {
        return std::nullopt;
    }
    if (action == KeyAction::PressStart) {
        const NoteStart& start = board.StartObj();
        if (start.ActiveInHierarchy() && start.isClickable) {
            return board.BoardToScreen(
                {start.BoardX() + kHalfColumn, start.BoardY() + kTouchHeight});
        }
        // Resuming a paused run: the next tile is what a finger would tap.
        const NoteSimple* next = LowestUnplayed(board);
        if (next == nullptr || board.Gameplay().CurrentGameStage() != GameState::Continue) {
            return std::nullopt;
        }
        return board.BoardToScreen(
            {tile_layout::ColumnX(next->indexColumn) + kHalfColumn, TouchRow(board, *next)});
    }
    const auto column = ColumnOf(action);
    const NoteSimple* next = LowestUnplayed(board);
    if (!column || next == nullptr) {
        return std::nullopt;
    }
    return board.BoardToScreen(
        {tile_layout::ColumnX(*column) + kHalfColumn, TouchRow(board, *next)});
}

}  // namespace vandor::backends::desktop
