#pragma once

#include <array>

#include "engine/math/Vec.h"

namespace vandor::keyfall {

// Board geometry and the sizes of tiles, in board units (y up, a tile's
// position is its lower-left corner).
namespace tile_layout {

inline constexpr int kColumns = 4;
inline constexpr int kTileWidth = 272;
inline constexpr int kTileHeight = 480;
inline constexpr int kBoardWidth = 1080;
inline constexpr float kFixStartHeight = 1140.0f;
inline constexpr float kRestDistance = 1500.0f;

inline constexpr std::array<float, kColumns> kColumnX{0.0f, 278.0f, 542.0f, 806.0f};
// The outer columns are drawn a little wider than the inner two.
inline constexpr std::array<int, kColumns> kWidthFactor{104, 98, 98, 104};

// x of a column's left edge; columns outside 0..3 wrap.
float ColumnX(int column);
int WidthFactor(int column);
// Drawn width of a tile sprite. The tiles are drawn on an even split of the
// board, a quarter of its width each, whatever the column's width factor:
// factors of 104 and 98 drew the outer columns wider than the inner two.
float SpriteWidth(int column);
// The pivot x that draws a sprite `width` wide, placed at the column's x (where
// its tile is judged), on the column's quarter of the board instead.
float DrawnPivotX(int column, float width);

// Round to the nearest integer, halves to the even neighbour.
int RoundHalfEven(float value);

// A long tile's length in tiles, rounded (its worth in points), and its height.
int LongTileScore(int durationInTicks, int ticksPerTile);
int LongTileHeight(int durationInTicks, int ticksPerTile, int tileRowHeight);

// The extra distance a silence between two tiles opens on the board: the time
// from the end of the previous tile to the start of the next at the start
// speed, or nothing when the silence is at most `minimumGap` seconds.
float GapForSilence(float previousEnd, float nextStart, float boardSpeed, float minimumGap);

// A tile's hit area: its size and its centre in the tile's own units.
struct HitBox {
    engine::Vec2 size;
    engine::Vec2 offset;
};

// The hit area grows with the speed, upward more than downward, so fast runs
// forgive late taps. `speedRatio` 0 or less keeps the template's area.
HitBox TapTileHitBox(float speedRatio, engine::Vec2 colliderOffset);
HitBox LongTileHitBox(float speedRatio, engine::Vec2 colliderOffset);

}  // namespace tile_layout

}  // namespace vandor::keyfall
