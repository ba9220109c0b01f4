/*
 * Computes where tiles stand on the board, how large they are drawn and how large their touch
 * areas are. The functions keep no state; column lookups all go through WrapColumn, lengths
 * through RoundHalfEven, and both hit boxes through GrownHitBox with different base sizes.
 */
#include "gameplay/rules/TileLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vandor::keyfall::tile_layout {

namespace {

int WrapColumn(int column) {
    // The remainder of a negative number is negative in C++, so kColumns is added and the
    // remainder taken again: -1 becomes 3.
    return ((column % kColumns) + kColumns) % kColumns;
}

HitBox GrownHitBox(float speedRatio, engine::Vec2 colliderOffset, float baseHeight,
                   float baseExtra) {
    constexpr float kBaseWidth = 322.0f;
    if (speedRatio <= 0.0f) {
        return {{kBaseWidth, baseHeight}, colliderOffset};
    }
    // A tap tile at ratio 1.5 gets 120 + 200 = 320 extra height. The centre rises by a quarter of
    // that, 80, so the top gains 240 and the bottom 80. Growth from speed stops at ratio 2.
    const float extra = std::min((speedRatio - 1.0f) * 240.0f, 240.0f) + baseExtra;
    // The cap equals 1.2 * 322, so the width does not jump there.
    const float width = speedRatio >= 1.2f ? 386.4f : speedRatio * kBaseWidth;
    return {{width, baseHeight + extra}, {colliderOffset.x, colliderOffset.y + extra * 0.25f}};
}

}  // namespace

float ColumnX(int column) {
    return kColumnX[static_cast<std::size_t>(WrapColumn(column))];
}

int WidthFactor(int column) {
    return kWidthFactor[static_cast<std::size_t>(WrapColumn(column))];
}

float SpriteWidth(int /*column*/) {
    return static_cast<float>(kBoardWidth) / static_cast<float>(kColumns);
}

float DrawnPivotX(int column, float width) {
    if (width <= 0.0f) {
        return 0.0f;
    }
    // Column 1 stands at 278 but is drawn from 270, so a sprite 270 wide gets 8 / 270, about 0.03.
    // Column 3 gives a negative pivot, as 806 lies left of 810.
    const float drawnLeft = static_cast<float>(WrapColumn(column)) * SpriteWidth(column);
    return (ColumnX(column) - drawnLeft) / width;
}

int RoundHalfEven(float value) {
    // Lengths from a corrupt bundle may be absurd; they saturate rather than wrap.
    constexpr float kHighest = static_cast<float>(std::numeric_limits<int>::max());
    constexpr float kLowest = static_cast<float>(std::numeric_limits<int>::min());
    // As a float the highest int rounds up to 2^31, which no int can hold, so equality must
    // saturate too.
    if (value >= kHighest) {
        return std::numeric_limits<int>::max();
    }
    if (value <= kLowest) {
        return std::numeric_limits<int>::min();
    }
    // Written out rather than left to the floating-point rounding mode.
    const float below = std::floor(value);
    const float fraction = value - below;
    if (fraction < 0.5f) {
        return static_cast<int>(below);
    }
    if (fraction > 0.5f) {
        return static_cast<int>(below) + 1;
    }
    // Exactly halfway: 2.5 stays at 2 and 3.5 goes up to 4.
    const int even = static_cast<int>(below);
    return even % 2 == 0 ? even : even + 1;
}

int LongTileScore(int durationInTicks, int ticksPerTile) {
    if (ticksPerTile == 0) {
        return 1;
    }
    return RoundHalfEven(static_cast<float>(durationInTicks) / static_cast<float>(ticksPerTile));
}

int LongTileHeight(int durationInTicks, int ticksPerTile, int tileRowHeight) {
    if (ticksPerTile == 0) {
        return tileRowHeight;
    }
    const float tiles = static_cast<float>(durationInTicks) / static_cast<float>(ticksPerTile);
    // Rounded only after scaling: 600 ticks at 240 per tile and a row height of 480 give 1200,
    // while LongTileScore rounds the same 2.5 tiles to 2.
    return RoundHalfEven(tiles * static_cast<float>(tileRowHeight));
}

float GapForSilence(float previousEnd, float nextStart, float boardSpeed, float minimumGap) {
    if (nextStart > previousEnd + minimumGap) {
        // The whole silence counts, not just the part above the minimum.
        return (nextStart - previousEnd) * boardSpeed;
    }
    return 0.0f;
}

HitBox TapTileHitBox(float speedRatio, engine::Vec2 colliderOffset) {
    return GrownHitBox(speedRatio, colliderOffset, 480.0f, 200.0f);
}

HitBox LongTileHitBox(float speedRatio, engine::Vec2 colliderOffset) {
    return GrownHitBox(speedRatio, colliderOffset, 700.0f, 100.0f);
}

}  // namespace vandor::keyfall::tile_layout
