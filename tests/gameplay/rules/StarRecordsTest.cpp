#include "gameplay/rules/StarRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <ostream>
#include <string>

namespace vandor::keyfall {
namespace {

struct StarCase {
    const char* name;
    int tiles;
    bool trial;
    std::array<int, 5> stars;
    int total;
};

void PrintTo(const StarCase& c, std::ostream* out) {
    *out << std::boolalpha << c.name << " {tiles " << c.tiles << ", trial " << c.trial
         << "; want stars " << ::testing::PrintToString(c.stars) << ", total " << c.total << "}";
}

class StarRecordsTable : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarRecordsTable, ThresholdsAreSinglePrecisionProductsRoundedUp) {
    const StarCase& c = GetParam();
    const StarRecords records = ComputeStarRecords(c.tiles, c.trial);
    for (std::size_t i = 0; i < c.stars.size(); ++i) {
        EXPECT_EQ(records.thresholds[i], c.stars[i])
            << "star " << i + 1 << " of " << c.tiles << " tiles";
    }
    EXPECT_EQ(records.totalTiles, c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StarRecordsTable,
    ::testing::Values(
        // 0.6 * 100 is a little above 60 in single precision.
        StarCase{"Tiles100", 100, false, {20, 40, 61, 80, 100}, 100},
        // 90 tiles or fewer: the song is played twice.
        StarCase{"Tiles50PlayedTwice", 50, false, {20, 40, 61, 80, 100}, 100},
        StarCase{"Tiles91PlayedOnce", 91, false, {19, 37, 55, 73, 91}, 91},
        StarCase{"Tiles90PlayedTwice", 90, false, {36, 72, 109, 144, 180}, 180},
        StarCase{"OneTilePlayedTwice", 1, false, {1, 1, 2, 2, 2}, 2},
        // A skin trial: one pass, the second threshold under the first closes every star.
        StarCase{"Tiles100SkinTrial", 100, true, {100, 99, 61, 80, 100}, 100},
        StarCase{"NoTiles", 0, false, {0, 0, 0, 0, 0}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StarRecords, TheSixthThresholdIsOutOfReach) {
    EXPECT_EQ(ComputeStarRecords(100, false).thresholds[5], 10000000);
    EXPECT_EQ(ComputeStarRecords(50, false).thresholds[5], 5000000);
    // 100000 times a very long song is past the integer range: the entry saturates
    // instead of wrapping below the fifth, which would make the fifth star unreachable.
    const StarRecords huge = ComputeStarRecords(30000, false);
    EXPECT_EQ(huge.thresholds[5], std::numeric_limits<int>::max());
    EXPECT_GT(huge.thresholds[5], huge.thresholds[4]);
}

}  // namespace
}  // namespace vandor::keyfall
