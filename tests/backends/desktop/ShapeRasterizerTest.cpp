#include "backends/common/ShapeRasterizer.h"

#include <utility>

#include <gtest/gtest.h>

namespace vandor::backends::desktop {
namespace {

using engine::Color;

int Alpha(std::uint32_t pixel) {
    return static_cast<int>(pixel >> 24);
}
int Red(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xFF);
}
int Blue(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}

ShapeDescription OneLayer(ShapeLayer layer) {
    ShapeDescription shape;
    shape.layers.push_back(layer);
    return shape;
}

ShapeLayer Solid(Color color) {
    ShapeLayer layer;
    layer.fill = {Paint::Kind::Solid, color, color};
    return layer;
}

TEST(ShapeRasterizerTest, InsetRectangleFillsInsideOnly) {
    ShapeLayer layer = Solid(Color::Rgb(0xff0000));
    layer.insetLeft = layer.insetRight = layer.insetBottom = layer.insetTop = 10.0f;
    // 2 pixels per unit: the 10-unit inset is 20 pixels.
    const PixelImage image = RasterizeShape(OneLayer(layer), 100, 100, {2.0f, 2.0f});
    ASSERT_EQ(image.pixels.size(), 100u * 100u);
    EXPECT_EQ(Alpha(image.At(50, 50)), 255);
    EXPECT_EQ(Red(image.At(50, 50)), 255);
    EXPECT_EQ(Alpha(image.At(10, 50)), 0);
    EXPECT_EQ(Alpha(image.At(50, 90)), 0);
    EXPECT_EQ(Alpha(image.At(21, 21)), 255);
}

TEST(ShapeRasterizerTest, RoundedCornersAreCutAndEdgesAntiAliased) {
    ShapeLayer layer = Solid(Color::Rgb(0xffffff));
    layer.radius = 20.0f;
    const PixelImage image = RasterizeShape(OneLayer(layer), 80, 80, {1.0f, 1.0f});
    EXPECT_EQ(Alpha(image.At(0, 0)), 0);
    EXPECT_EQ(Alpha(image.At(79, 79)), 0);
    EXPECT_EQ(Alpha(image.At(40, 0)), 255);  // the straight edge is untouched
    // Along the arc the coverage is partial, not a hard step.
    int partial = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const int alpha = Alpha(image.At(x, y));
            partial += alpha > 0 && alpha < 255;
        }
    }
    EXPECT_GE(partial, 10);
}

TEST(ShapeRasterizerTest, VerticalGradientRunsFromBottomToTop) {
    ShapeLayer layer;
    layer.fill = {Paint::Kind::Vertical, Color::Rgb(0x0000ff), Color::Rgb(0xff0000)};
    const PixelImage image = RasterizeShape(OneLayer(layer), 10, 100, {1.0f, 1.0f});
    // Rows count from the top: row 0 is the top.
    EXPECT_GT(Red(image.At(5, 0)), 240);
    EXPECT_LT(Blue(image.At(5, 0)), 15);
    EXPECT_GT(Blue(image.At(5, 99)), 240);
    EXPECT_NEAR(Red(image.At(5, 50)), 128, 6);
}

TEST(ShapeRasterizerTest, StrokeDrawsOnlyTheOutline) {
    ShapeLayer layer = Solid(Color::Rgb(0xffffff));
    layer.stroke = 4.0f;
    const PixelImage image = RasterizeShape(OneLayer(layer), 50, 50, {1.0f, 1.0f});
    EXPECT_EQ(Alpha(image.At(1, 25)), 255);
    EXPECT_EQ(Alpha(image.At(25, 25)), 0);
}

TEST(ShapeRasterizerTest, LayersComposeBackToFront) {
    ShapeDescription shape;
    shape.layers.push_back(Solid(Color::Rgb(0x0000ff)));
    shape.layers.push_back(Solid(Color::Rgb(0xff0000, 0.5f)));
    const PixelImage image = RasterizeShape(shape, 4, 4, {1.0f, 1.0f});
    EXPECT_EQ(Alpha(image.At(2, 2)), 255);
    EXPECT_NEAR(Red(image.At(2, 2)), 128, 2);
    EXPECT_NEAR(Blue(image.At(2, 2)), 128, 2);
}

// A glow fades from the centre to nothing at the ellipse's edge, with no rim.
TEST(ShapeRasterizerTest, GlowFadesSmoothlyFromItsCoreToTheEdge) {
    struct Case {
        float core;
        int fullUpTo;  // pixels right of the centre still at full strength
    };
    for (const Case c : {Case{0.0f, 0}, Case{0.5f, 24}}) {
        SCOPED_TRACE(c.core);
        ShapeLayer layer = Solid(Color::Rgb(0xffffff));
        layer.type = ShapeLayer::Type::Glow;
        layer.core = c.core;
        const PixelImage image = RasterizeShape(OneLayer(layer), 101, 101, {1.0f, 1.0f});
        EXPECT_EQ(Alpha(image.At(50, 50)), 255);
        EXPECT_EQ(Alpha(image.At(50 + c.fullUpTo, 50)), 255);
        EXPECT_EQ(Alpha(image.At(0, 0)), 0) << "outside the ellipse";
        EXPECT_LT(Alpha(image.At(100, 50)), 3) << "nothing left at the edge";
        int previous = 255;
        for (int x = 51; x <= 100; ++x) {
            const int alpha = Alpha(image.At(x, 50));
            EXPECT_LE(alpha, previous) << x;
            // A hard-edged disc would drop by ~255 in one pixel.
            EXPECT_LE(previous - alpha, 20) << "no hard rim at " << x;
            previous = alpha;
        }
    }
    // The default falloff, (1 - t^2)^2: a quarter of the way out is bright, most of it faint.
    ShapeLayer layer = Solid(Color::Rgb(0xffffff));
    layer.type = ShapeLayer::Type::Glow;
    const PixelImage image = RasterizeShape(OneLayer(layer), 101, 101, {1.0f, 1.0f});
    EXPECT_NEAR(Alpha(image.At(75, 50)), 143, 8);
    EXPECT_LT(Alpha(image.At(95, 50)), 20);
}

TEST(ShapeRasterizerTest, PolygonFillsInsideItsCornersWithSoftEdges) {
    // A rotated square: the box's corners stay empty.
    ShapeLayer layer = Solid(Color::Rgb(0xffffff));
    layer.type = ShapeLayer::Type::Polygon;
    layer.points = {{0.5f, 0.0f}, {1.0f, 0.5f}, {0.5f, 1.0f}, {0.0f, 0.5f}};
    const PixelImage diamond = RasterizeShape(OneLayer(layer), 40, 40, {1.0f, 1.0f});
    EXPECT_EQ(Alpha(diamond.At(20, 20)), 255);
    EXPECT_EQ(Alpha(diamond.At(20, 2)), 255);
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{38, 1}, std::pair{1, 38}, {38, 38}}) {
        EXPECT_EQ(Alpha(diamond.At(x, y)), 0) << x << "," << y;
    }
    // Column 9 of row 10 (rows from the top) has its centre on the upper-left edge: half covered.
    EXPECT_NEAR(Alpha(diamond.At(9, 10)), 128, 40);

    // A gradient spans the polygon, not the whole box: a triangle in the upper
    // half is blue along its base, red at its tip.
    layer.points = {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 1.0f}};
    layer.fill = {Paint::Kind::Vertical, Color::Rgb(0x0000ff), Color::Rgb(0xff0000)};
    const PixelImage triangle = RasterizeShape(OneLayer(layer), 40, 40, {1.0f, 1.0f});
    EXPECT_EQ(Alpha(triangle.At(20, 30)), 0) << "below its base";
    EXPECT_GT(Blue(triangle.At(20, 18)), 200);
    EXPECT_GT(Red(triangle.At(20, 2)), 200);
}

TEST(ShapeRasterizerTest, EmptySizeGivesAnEmptyImage) {
    EXPECT_TRUE(RasterizeShape(OneLayer(Solid(Color{})), 0, 10, {1.0f, 1.0f}).pixels.empty());
}

}  // namespace
}  // namespace vandor::backends::desktop
