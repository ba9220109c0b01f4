#include "backends/desktop/input/KeyTouchPoint.h"

#include <algorithm>

#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/TileLayout.h"

namespace vandor::backends::desktop {

using keyfall::GameState;
using keyfall::InGameUIController;
using keyfall::NoteStart;
using keyfall::TileSpan;
namespace tile_layout = keyfall::tile_layout;

namespace {

constexpr float kHalfColumn = 136.0f;   // half of the 272-unit column the wrong-tap test uses
constexpr float kTouchHeight = 240.0f;  // a finger meets a tap tile about halfway up
constexpr float kEdgeMargin = 40.0f;    // keep the point inside the screen and the tile

// The row height at which a key touches the lowest unplayed tile: halfway up a
// tap tile, kept on screen and inside the tile.
float TouchRow(const InGameUIController& board, const TileSpan& tile) {
    const float bottom = board.GetBottomPosition().y;
    const float low = std::max(tile.y + kEdgeMargin, bottom + kEdgeMargin);
    const float high = tile.y + tile.height - kEdgeMargin;
    const float wanted = tile.y + std::min(kTouchHeight, tile.height * 0.5f);
    return low <= high ? std::clamp(wanted, low, high) : wanted;
}

// The lowest unplayed tile once the touches already waiting in this frame are
// judged: a second key pressed within the same frame aims at the tile the first
// one leaves to play.
std::optional<TileSpan> LowestUnplayed(const InGameUIController& board) {
    const auto spans = board.SpansAfterPendingTouches();
    const auto it =
        std::find_if(spans.begin(), spans.end(), [](const TileSpan& t) { return !t.finished; });
    return it != spans.end() ? std::optional<TileSpan>(*it) : std::nullopt;
}

}  // namespace

std::optional<engine::Vec2> KeyTouchPoint(InGameUIController& board, KeyAction action) {
    if (!board.IsSetUp()) {
        return std::nullopt;
    }
    const NoteStart& start = board.StartObj();
    const bool startWaits = start.ActiveInHierarchy() && start.isClickable;
    const auto column = ColumnOf(action);
    // The start tile's own column key presses it, as a finger would; the
    // other columns have nothing to play yet.
    if (startWaits && column) {
        if (*column != start.indexColumn) {
            return std::nullopt;
        }
        return board.BoardToScreen({start.BoardX() + kHalfColumn, start.BoardY() + kTouchHeight});
    }
    if (action == KeyAction::PressStart) {
        if (startWaits) {
            return board.BoardToScreen(
                {start.BoardX() + kHalfColumn, start.BoardY() + kTouchHeight});
        }
        // Resuming a paused run: the next tile is what a finger would tap.
        const auto next = LowestUnplayed(board);
        if (!next || board.Gameplay().CurrentGameStage() != GameState::Continue) {
            return std::nullopt;
        }
        return board.BoardToScreen({next->x + kHalfColumn, TouchRow(board, *next)});
    }
    const auto next = LowestUnplayed(board);
    if (!column || !next) {
        return std::nullopt;
    }
    return board.BoardToScreen(
        {tile_layout::ColumnX(*column) + kHalfColumn, TouchRow(board, *next)});
}

}  // namespace vandor::backends::desktop
