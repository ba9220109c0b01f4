/*
 * Checks how touches and scrolling are judged on one small fixed board. Each table row marks the
 * lowest tiles as played, asks for a judgement and compares it whole, including tile and column. A
 * touch on tiles goes to JudgeTileTouch and one that hit none to JudgeBackgroundTap, while
 * scrolling is covered by JudgeScroll and DueTiles together. Judging leaves the board alone; Apply
 * is the step that changes it.
 */
#include "gameplay/rules/TouchJudge.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"

namespace vandor::keyfall {
namespace {

using Kind = Judgement::Kind;

// A board of four rows above the start row (start tile at y 0): a tap tile in
// column 1, a pair in columns 0 and 2, a long tile in column 3.
std::vector<TileSpan> Board() {
    // Tiles are listed lowest first, and expected judgements name them by this index: 0 the tap
    // tile, 1 and 2 the pair, 3 the long tile. Reordering them would change the meaning of every
    // row below.
    return {
        {.x = 278.0f, .y = 480.0f},
        {.x = 0.0f, .y = 960.0f, .dual = true},
        {.x = 542.0f, .y = 960.0f, .dual = true},
        {.x = 806.0f, .y = 1440.0f, .height = 960.0f, .acceptPass = 700.0f},
    };
}

// Works on its own copy, so the caller's board is not touched. The count must not exceed the
// number of tiles, since the index is not checked.
std::vector<TileSpan> Played(std::vector<TileSpan> spans, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        spans[i].clickable = false;
        spans[i].finished = true;
    }
    return spans;
}

struct TapCase {
    std::string name;
    std::size_t played;  // tiles already played, lowest first
    // Indices of the tiles under the finger. An empty list selects the background tap, and only
    // then is the point used.
    std::vector<std::size_t> under;
    engine::Vec2 point;  // where a touch that hit no tile landed
    Judgement expected;
};

void PrintTo(const TapCase& c, std::ostream* out) {
    *out << c.name << " {played " << c.played << ", point " << c.point.x << "," << c.point.y
         << "; want kind " << static_cast<int>(c.expected.kind) << " tile " << c.expected.tile
         << " column " << c.expected.column << "}";
}

class TouchJudgeTable : public ::testing::TestWithParam<TapCase> {};

// The whole judgement is compared, so a right kind with a wrong tile or column fails too.
TEST_P(TouchJudgeTable, JudgesTheTouch) {
    const TapCase& c = GetParam();
    const auto spans = Played(Board(), c.played);
    const Judgement got = c.under.empty() ? touch_judge::JudgeBackgroundTap(spans, c.point, 0.0f)
                                          : touch_judge::JudgeTileTouch(spans, c.under);
    EXPECT_EQ(got, c.expected);
}

// For background taps y picks the row and x the column: (600, 600) lies in the row from 480 to 960
// and right of 542, so column 2. At y 3000 nothing matches, because the long tile ends at 1440 +
// 960 = 2400.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchJudgeTable,
    ::testing::Values(
        TapCase{"the lowest tile is played", 0, {0}, {}, Judgement::Played(0)},
        TapCase{"a tile above the lowest is not", 0, {1}, {}, Judgement{}},
        TapCase{
            "of two tiles under the finger the playable one", 1, {0, 1}, {}, Judgement::Played(1)},
        TapCase{"either half of a pair first", 1, {2}, {}, Judgement::Played(2)},
        TapCase{"the other half after the first", 2, {2}, {}, Judgement::Played(2)},
        TapCase{"a played half is not played again", 2, {1}, {}, Judgement{}},
        TapCase{"a long tile after the pair", 3, {3}, {}, Judgement::Played(3)},
        TapCase{"beside the lowest tile in its row",
                0,
                {},
                {100.0f, 600.0f},
                Judgement::WrongTap(0, 0)},
        TapCase{"right of the lowest tile", 0, {}, {600.0f, 600.0f}, Judgement::WrongTap(0, 2)},
        TapCase{"on the lowest tile's own cells", 0, {}, {500.0f, 600.0f}, Judgement{}},
        TapCase{"in the start row", 0, {}, {900.0f, 300.0f}, Judgement{}},
        TapCase{"just above the start row", 0, {}, {900.0f, 480.5f}, Judgement::WrongTap(0, 3)},
        TapCase{"between the rows of nothing", 3, {}, {100.0f, 3000.0f}, Judgement{}},
        TapCase{"a pair's row marks its second half",
                2,
                {},
                {900.0f, 1000.0f},
                Judgement::WrongTap(2, 3)},
        TapCase{"a played row still counts", 1, {}, {900.0f, 600.0f}, Judgement::WrongTap(0, 3)}),
    tests::NamedCase());

struct ScrollCase {
    std::string name;
    std::size_t played;
    float bottom;  // board y of the screen's bottom edge
    bool listen;
    Judgement expected;
    // Tiles DueTiles must return: the missed ones in normal play, the ones to play in listen mode.
    std::vector<std::size_t> due;
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.name << " {played " << c.played << ", bottom " << c.bottom << ", listen " << c.listen
         << "}";
}

class ScrollJudgeTable : public ::testing::TestWithParam<ScrollCase> {};

// Both functions see the same board, so the tile reported as missed can be checked against the
// full list. For a pair JudgeScroll names the first half and DueTiles returns both.
TEST_P(ScrollJudgeTable, FindsTheMissedTile) {
    const ScrollCase& c = GetParam();
    const auto spans = Played(Board(), c.played);
    EXPECT_EQ(touch_judge::JudgeScroll(spans, c.bottom, c.listen), c.expected);
    EXPECT_EQ(touch_judge::DueTiles(spans, c.bottom, c.listen), c.due);
}

// A miss needs the bottom edge strictly past the tile's y plus its allowance: 480 + 480 = 960
// still passes and 960.5 does not, and the long tile holds until 1440 + 700 = 2140. In listen mode
// a tile is due before the edge reaches it: the one at 480 already at 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollJudgeTable,
    ::testing::Values(
        ScrollCase{"before the pass line", 0, 960.0f, false, Judgement{}, {}},
        ScrollCase{"past a tap tile's 480 units", 0, 960.5f, false, Judgement::Missed(0), {0}},
        ScrollCase{
            "played tiles are never missed", 1, 1441.0f, false, Judgement::Missed(1), {1, 2}},
        ScrollCase{"a long tile forgives 700 units", 3, 2140.0f, false, Judgement{}, {}},
        ScrollCase{"a long tile past them", 3, 2140.5f, false, Judgement::Missed(3), {3}},
        ScrollCase{"listen mode misses nothing and plays ahead", 0, 300.0f, true, Judgement{}, {0}},
        ScrollCase{"listen mode plays the pair together", 1, 800.0f, true, Judgement{}, {1, 2}}),
    tests::NamedCase());

// The same touch on tile 1 is judged before and after tile 0 is played, so the change comes from
// the board alone. A judgement counts for the next one only after Apply has written it back.
TEST(TouchJudge, APlayedTileLeavesTheNextOneToPlay) {
    auto spans = Board();
    const std::vector<std::size_t> second{1};
    EXPECT_EQ(touch_judge::JudgeTileTouch(spans, second), Judgement{});
    touch_judge::Apply(spans, Judgement::Played(0));
    EXPECT_TRUE(spans[0].finished);
    EXPECT_FALSE(spans[0].clickable);
    EXPECT_EQ(touch_judge::JudgeTileTouch(spans, second), Judgement::Played(1));
    // A wrong tap names a tile as well, the one whose row was hit, so Apply must go by the kind
    // and not just by the index.
    touch_judge::Apply(spans, Judgement::WrongTap(1, 3));
    EXPECT_FALSE(spans[1].finished) << "only a played tile changes the board";
}

}  // namespace
}  // namespace vandor::keyfall
