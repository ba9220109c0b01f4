/*
 * Checks how a stretched texture copy is cut to a clip rectangle: the target loses what lies
 * outside, and the source loses a matching share in whole texels. When nothing remains, there is
 * no copy.
 */
#include "backends/desktop/render/ClipCut.h"

#include <gtest/gtest.h>

namespace vandor::backends::desktop {
namespace {

TEST(ClipCutTest, AStretchedCopyIsCutToTheClipInProportion) {
    const SDL_Rect clip{0, 0, 100, 348};
    struct Case {
        const char* name;
        SDL_Rect source;
        SDL_FRect target;
        SDL_Rect cutSource;
        SDL_FRect cutTarget;
    };
    // In the row half above the top, 40 source rows fill 80 pixels, so the 20 pixels cut away take
    // 10 rows and leave 30. The sliver shows 8 of 56 pixels, 8 * 2 / 56 or about 0.29 of a texel,
    // which becomes 1.
    const Case cases[] = {
        {"inside: unchanged", {0, 1, 10, 2}, {40, 100, 20, 56}, {0, 1, 10, 2}, {40, 100, 20, 56}},
        // The sliver SDL would drop keeps a whole texel of its source.
        {"a sliver at the bottom",
         {0, 1, 10, 2},
         {40, 340, 20, 56},
         {0, 1, 10, 1},
         {40, 340, 20, 8}},
        {"half above the top", {0, 0, 4, 40}, {10, -20, 8, 80}, {0, 10, 4, 30}, {10, 0, 8, 60}},
        {"cut on the left", {0, 0, 20, 4}, {-10, 10, 40, 8}, {5, 0, 15, 4}, {0, 10, 30, 8}},
        {"cut on both axes", {0, 0, 10, 10}, {90, 338, 20, 20}, {0, 0, 5, 5}, {90, 338, 10, 10}},
    };
    for (const Case& c : cases) {
        const auto cut = CutToClip(c.source, c.target, clip);
        ASSERT_TRUE(cut.has_value()) << c.name;
        EXPECT_EQ(cut->source.x, c.cutSource.x) << c.name;
        EXPECT_EQ(cut->source.y, c.cutSource.y) << c.name;
        EXPECT_EQ(cut->source.w, c.cutSource.w) << c.name;
        EXPECT_EQ(cut->source.h, c.cutSource.h) << c.name;
        EXPECT_FLOAT_EQ(cut->target.x, c.cutTarget.x) << c.name;
        EXPECT_FLOAT_EQ(cut->target.y, c.cutTarget.y) << c.name;
        EXPECT_FLOAT_EQ(cut->target.w, c.cutTarget.w) << c.name;
        EXPECT_FLOAT_EQ(cut->target.h, c.cutTarget.h) << c.name;
    }
}

TEST(ClipCutTest, NothingInsideTheClipIsNoCopy) {
    const SDL_Rect clip{0, 0, 100, 100};
    // A target starting at 100 only touches the clip's edge. The next one ends at 0, and the last
    // has a source without width.
    EXPECT_FALSE(CutToClip({0, 0, 4, 4}, {0, 100, 10, 10}, clip).has_value());
    EXPECT_FALSE(CutToClip({0, 0, 4, 4}, {-10, 0, 10, 10}, clip).has_value());
    EXPECT_FALSE(CutToClip({0, 0, 0, 4}, {0, 0, 10, 10}, clip).has_value());
}

}  // namespace
}  // namespace vandor::backends::desktop
