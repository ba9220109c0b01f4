#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Vec.h"

namespace vandor::keyfall {

// One tile of the board as the judge sees it, in board units (y up, the
// position is the lower-left corner). Spans are listed lowest first, as the
// board placed them.
struct TileSpan {
    float x = 0.0f;
    float y = 0.0f;
    float height = 480.0f;
    // How far the screen's bottom edge may pass the tile's bottom edge before it is missed.
    float acceptPass = 480.0f;
    // One half of a pair of tiles that share a row: either may be played first.
    bool dual = false;
    bool clickable = true;
    bool finished = false;
};

// What the board makes of a touch or of the scroll.
struct Judgement {
    enum class Kind { Nothing, Played, WrongTap, Missed };

    Kind kind = Kind::Nothing;
    // Played, Missed: the tile's index in the spans. WrongTap: the row the red tile marks.
    std::size_t tile = 0;
    // WrongTap: the 272-unit cell of the board the finger hit.
    int column = -1;

    bool operator==(const Judgement&) const = default;
    static Judgement Played(std::size_t tile) { return {Kind::Played, tile, -1}; }
    static Judgement Missed(std::size_t tile) { return {Kind::Missed, tile, -1}; }
    static Judgement WrongTap(std::size_t row, int column) { return {Kind::WrongTap, row, column}; }
};

// The board's decisions, as pure functions of the tile spans: which tile a
// touch may play, whether a tap beside the tiles ends the run, which tile the
// scroll has missed.
namespace touch_judge {

inline constexpr float kCellWidth = 272.0f;
// A tap is checked against the rows of this many of the lowest tiles.
inline constexpr std::size_t kWrongTapRows = 6;
// Taps in the start tile's row, or below it, are never wrong.
inline constexpr float kStartRowHeight = 480.0f;
// In listen mode a tile plays itself this far before the bottom edge reaches it.
inline constexpr float kListenLead = 200.0f;

// The lowest clickable tile may be played, and so may the other half of its pair.
bool MayPlay(std::span<const TileSpan> spans, std::size_t tile);

// A touch over tiles (`under`, in the order the hit test found them): the
// first one it may play, or nothing.
Judgement JudgeTileTouch(std::span<const TileSpan> spans, std::span<const std::size_t> under);

// The last tile (in placing order) whose row holds board y `y`: pairs share a row.
std::optional<std::size_t> RowAt(std::span<const TileSpan> spans, float y);

// A touch on the board's background at `point`: wrong when it is above the
// start row (`startY`) and in the row of one of the lowest tiles, beside it.
Judgement JudgeBackgroundTap(std::span<const TileSpan> spans, engine::Vec2 point, float startY);

// Board y the screen's bottom edge may reach before the unplayed tile is missed
// (in listen mode: before it plays itself).
float PassLine(const TileSpan& span, bool listen);

// Unfinished tiles whose pass line the screen's bottom edge (`bottom`) is
// beyond, lowest first, up to the first one that is not.
std::vector<std::size_t> DueTiles(std::span<const TileSpan> spans, float bottom, bool listen);

// The scroll: the first due tile is missed (listen mode misses nothing).
Judgement JudgeScroll(std::span<const TileSpan> spans, float bottom, bool listen);

// The board as a judgement leaves it: a played tile is finished.
void Apply(std::vector<TileSpan>& spans, const Judgement& judgement);

}  // namespace touch_judge

}  // namespace vandor::keyfall
