#include "gameplay/board/KeyTouchPoint.h"

#include <algorithm>

#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/TileLayout.h"

namespace vandor::keyfall {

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

bool StartWaits(const InGameUIController& board) {
    const NoteStart& start = board.StartObj();
    return start.ActiveInHierarchy() && start.isClickable;
}

engine::Vec2 OnStartTile(const InGameUIController& board) {
    const NoteStart& start = board.StartObj();
    return board.BoardToScreen({start.BoardX() + kHalfColumn, start.BoardY() + kTouchHeight});
}

engine::Vec2 OnTile(const InGameUIController& board, const TileSpan& tile) {
    return board.BoardToScreen({tile.x + kHalfColumn, TouchRow(board, tile)});
}

}  // namespace

std::optional<engine::Vec2> KeyTouchPoint(const InGameUIController& board,
                                          std::optional<int> column) {
    if (!board.IsSetUp()) {
        return std::nullopt;
    }
    if (StartWaits(board)) {
        // The start tile's own column key presses it, as a finger would; the
        // other columns have nothing to play yet.
        if (column && *column != board.StartObj().indexColumn) {
            return std::nullopt;
        }
        return OnStartTile(board);
    }
    const auto next = LowestUnplayed(board);
    if (!next) {
        return std::nullopt;
    }
    if (!column) {
        // Resuming a paused run: the next tile is what a finger would tap.
        if (board.Gameplay().CurrentGameStage() != GameState::Continue) {
            return std::nullopt;
        }
        return OnTile(board, *next);
    }
    return board.BoardToScreen(
        {tile_layout::ColumnX(*column) + kHalfColumn, TouchRow(board, *next)});
}

std::optional<engine::Vec2> NextTapPoint(const InGameUIController& board) {
    if (!board.IsSetUp()) {
        return std::nullopt;
    }
    if (StartWaits(board)) {
        return OnStartTile(board);
    }
    const auto next = LowestUnplayed(board);
    return next ? std::optional<engine::Vec2>(OnTile(board, *next)) : std::nullopt;
}

}  // namespace vandor::keyfall
