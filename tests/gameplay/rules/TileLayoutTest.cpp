/*
 * Checks the numbers behind tile placement: hit boxes that grow with speed, the score and height
 * of long tiles, gaps for silences, column positions, and the tile rate that follows from the
 * tempo. The functions are called directly with plain values, so no board or host is set up. Exact
 * results use strict comparison, and products of decimal fractions get a small margin.
 */
#include "gameplay/rules/TileLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "CaseName.h"
#include "gameplay/rules/RunSpeed.h"

namespace vandor::keyfall::tile_layout {
namespace {

struct HitCase {
    const char* name;
    bool longTile;
    float speedRatio;
    engine::Vec2 size;
    // How far the offset's y moves up from the template, not the resulting offset.
    float offsetRaise;
};

void PrintTo(const HitCase& c, std::ostream* out) {
    *out << std::boolalpha << c.name << " {longTile " << c.longTile << ", speedRatio "
         << c.speedRatio << "; want size (" << c.size.x << ", " << c.size.y << "), offsetRaise "
         << c.offsetRaise << "}";
}

class HitBoxTable : public ::testing::TestWithParam<HitCase> {};

// The offset rises by a quarter of the added height. A tap at 1.0 grows from 480 to 680 and rises
// by 50, so with the offset as the centre it gains 50 below and 150 above.
TEST_P(HitBoxTable, GrowsWithTheSpeedUpwardMoreThanDownward) {
    const HitCase& c = GetParam();
    // The template's y is half the template height, 240 of 480 for a tap and 350 of 700 for a long
    // tile, so an unscaled box starts at 0.
    const engine::Vec2 template_offset =
        c.longTile ? engine::Vec2{136.0f, 350.0f} : engine::Vec2{136.0f, 240.0f};
    const HitBox box = c.longTile ? LongTileHitBox(c.speedRatio, template_offset)
                                  : TapTileHitBox(c.speedRatio, template_offset);
    EXPECT_NEAR(box.size.x, c.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(box.size.y, c.size.y, 1e-3f) << c.name;
    EXPECT_FLOAT_EQ(box.offset.x, template_offset.x) << c.name;
    EXPECT_NEAR(box.offset.y, template_offset.y + c.offsetRaise, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitBoxTable,
    ::testing::Values(
        HitCase{"tap at 1.0", false, 1.0f, {322.0f, 680.0f}, 50.0f},
        HitCase{"tap at 1.5", false, 1.5f, {386.4f, 800.0f}, 80.0f},
        HitCase{"tap at 1.2 takes the wide box", false, 1.2f, {386.4f, 728.0f}, 62.0f},
        HitCase{"tap at 0.75 is narrower and shorter", false, 0.75f, {241.5f, 620.0f}, 35.0f},
        HitCase{"tap at 3.0 caps the extra height", false, 3.0f, {386.4f, 920.0f}, 110.0f},
        HitCase{"tap without a speed keeps the template", false, 0.0f, {322.0f, 480.0f}, 0.0f},
        HitCase{"long at 1.0", true, 1.0f, {322.0f, 800.0f}, 25.0f},
        HitCase{"long without a speed", true, -1.0f, {322.0f, 700.0f}, 0.0f}),
    tests::NamedCase());

// Only an exact half goes to the even side: 2.5 becomes 2 and 3.5 becomes 4, while 2.4999 and
// 2.5001 round to the nearer number as usual.
TEST(TileLayout, RoundsHalvesToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(2.5f), 2);
    EXPECT_EQ(RoundHalfEven(3.5f), 4);
    EXPECT_EQ(RoundHalfEven(2.4999f), 2);
    EXPECT_EQ(RoundHalfEven(2.5001f), 3);
    EXPECT_EQ(RoundHalfEven(0.5f), 0);
    EXPECT_EQ(RoundHalfEven(1210.0f), 1210);
}

TEST(TileLayout, LongTileWorthAndHeight) {
    // 2.5 tiles at a 484-unit row: worth 2 (halves to even), 1210 tall.
    EXPECT_EQ(LongTileScore(1200, 480), 2);
    // Height uses the unrounded 2.5 tiles, 2.5 times 484 = 1210; the rounded score of 2 would give
    // only 968.
    EXPECT_EQ(LongTileHeight(1200, 480, 484), 1210);
    EXPECT_EQ(LongTileScore(1680, 480), 4);  // 3.5
    EXPECT_EQ(LongTileScore(1440, 480), 3);
    EXPECT_EQ(LongTileHeight(1440, 480, 484), 1452);
    EXPECT_EQ(LongTileHeight(600, 480, 480), 600);
}

// Converting a float outside the int range is undefined in C++, so the limit must be applied
// before the conversion.
TEST(TileLayout, AbsurdLengthsSaturateInsteadOfWrapping) {
    // A corrupt cached bundle may carry any tick count; the tile stays tall, never negative.
    constexpr int kMax = std::numeric_limits<int>::max();
    EXPECT_EQ(RoundHalfEven(3.0e9f), kMax);
    EXPECT_EQ(RoundHalfEven(-3.0e9f), std::numeric_limits<int>::min());
    EXPECT_EQ(LongTileHeight(kMax, 1, 484), kMax);
    // As a float, the largest int becomes 2^31, which is already one too many, so even a division
    // by 1 needs the limit.
    EXPECT_EQ(LongTileScore(kMax, 1), kMax);
}

// A silence of 0.3 s at 968 units per second opens 290.4 units. The 0.05 is a threshold and is not
// subtracted; a silence that does not exceed it opens nothing.
TEST(TileLayout, SilencesOpenGapsAtTheStartSpeed) {
    EXPECT_NEAR(GapForSilence(1.0f, 1.3f, 968.0f, 0.05f), 290.4f, 0.01f);
    EXPECT_FLOAT_EQ(GapForSilence(1.0f, 1.05f, 968.0f, 0.05f), 0.0f);
    EXPECT_FLOAT_EQ(GapForSilence(1.0f, 1.0f, 968.0f, 0.05f), 0.0f);
    // Overlapping notes (a start before the previous end) never pull rows together.
    EXPECT_FLOAT_EQ(GapForSilence(1.0f, 0.5f, 968.0f, 0.05f), 0.0f);
}

TEST(TileLayout, ColumnsAndTheirDrawnWidths) {
    EXPECT_FLOAT_EQ(ColumnX(0), 0.0f);
    EXPECT_FLOAT_EQ(ColumnX(1), 278.0f);
    EXPECT_FLOAT_EQ(ColumnX(2), 542.0f);
    EXPECT_FLOAT_EQ(ColumnX(3), 806.0f);
    // Columns repeat after four, so 5 stands where 1 does.
    EXPECT_FLOAT_EQ(ColumnX(5), 278.0f);
    EXPECT_EQ(WidthFactor(0), 104);
    EXPECT_EQ(WidthFactor(2), 98);
    // Drawn, the four columns split the board evenly (135 pixels each at 540 wide), though
    // their tiles stand and are judged at the columns' own x; a narrower sprite of the
    // same tile keeps the same left edge.
    float right = 0.0f;
    for (int column = 0; column < 4; ++column) {
        const float width = SpriteWidth(column);
        EXPECT_FLOAT_EQ(width, 270.0f) << column;
        // The pivot makes up for columns that are not evenly spaced. Column 1 stands at 278 but is
        // drawn from 270, a pivot of 8/270; column 3 stands at 806 and is drawn from 810, so its
        // pivot is negative.
        const float left = ColumnX(column) - DrawnPivotX(column, width) * width;
        EXPECT_NEAR(left, right, 1e-3f) << column;
        EXPECT_NEAR(ColumnX(column) - DrawnPivotX(column, 200.0f) * 200.0f, left, 1e-3f) << column;
        // Carries this column's right edge into the next round, so a gap or overlap between
        // neighbours fails there.
        right = left + width;
    }
    EXPECT_NEAR(right, 1080.0f, 1e-3f);
}

struct TempoCase {
    float bpm;
    int tickPerQuarterNote;
    int denominator;
    int ticksPerTile;
    float tilesPerSecond;
};

// 120 beats a minute are 2 a second. With denominator 3 the beat is half a quarter note, 240
// ticks, so a 480-tick tile lasts two beats and the rate is 1. Zero ticks per tile gives 0 instead
// of a division by zero.
TEST(RunSpeed, TilesPerSecondFollowsTheBeat) {
    const TempoCase cases[] = {
        {120.0f, 480, 2, 480, 2.0f},  // quarter-note beat
        {120.0f, 480, 3, 480, 1.0f},  // eighth-note beat
        {120.0f, 480, 2, 240, 4.0f}, {90.0f, 96, 2, 96, 1.5f}, {120.0f, 480, 2, 0, 0.0f},
    };
    for (const TempoCase& c : cases) {
        EXPECT_FLOAT_EQ(TilesPerSecond(c.bpm, c.tickPerQuarterNote, c.denominator, c.ticksPerTile),
                        c.tilesPerSecond)
            << c.bpm << " BPM, denominator " << c.denominator << ", " << c.ticksPerTile
            << " ticks per tile";
    }
}

}  // namespace
}  // namespace vandor::keyfall::tile_layout
