#include "backends/common/LetterboxScreen.h"

#include <gtest/gtest.h>

namespace vandor::backends::desktop {
namespace {

TEST(LetterboxScreenTest, FitsTheLargestCentredPortraitArea) {
    struct Case {
        int width;
        int height;
        Viewport expected;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},     // exactly 9:16
        {1080, 960, {270, 0, 540, 960}},  // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},  // tall: bars above and below
        {1920, 1080, {656, 0, 608, 1080}}, {0, 960, {}}, {540, -1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitLetterbox(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

TEST(LetterboxScreenTest, WindowPixelsBecomeScreenPixelsFromTheLowerLeft) {
    LetterboxScreen screen;
    screen.Resize(1080, 960);
    EXPECT_EQ(screen.Width(), 540);
    EXPECT_EQ(screen.Height(), 960);
    // The viewport's top-left corner in the window is (270, 0).
    EXPECT_EQ(screen.FromWindow(270.0f, 0.0f), (engine::Vec2{0.0f, 960.0f}));
    EXPECT_EQ(screen.FromWindow(810.0f, 960.0f), (engine::Vec2{540.0f, 0.0f}));
    EXPECT_TRUE(screen.Contains(screen.FromWindow(500.0f, 100.0f)));
    EXPECT_FALSE(screen.Contains(screen.FromWindow(100.0f, 100.0f)));  // in the left bar
}

}  // namespace
}  // namespace vandor::backends::desktop
