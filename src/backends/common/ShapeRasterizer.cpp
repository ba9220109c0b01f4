/*
 * Paints a shape's layers in list order onto a float canvas, then packs it into 32-bit pixels with
 * alpha in the top byte. DrawLayer picks a routine by layer type; outlined shapes share FillShape,
 * which turns a distance to the outline into coverage and blends the paint. Geometry is in pixels
 * with y up, and only Blend flips the rows, so the image starts with its top row. Colours are
 * premultiplied while blending and divided by alpha at the end.
 */
#include "backends/common/ShapeRasterizer.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/math/RandomDraw.h"

namespace vandor::backends {

using engine::Color;
using engine::Vec2;

namespace {

// Premultiplied colour while layers are composed.
struct Premultiplied {
    // Channels are already scaled by a: half-transparent white is 0.5 in all four. All zero is the
    // empty canvas.
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Rows are stored top first, so with height 10 the pixel at y 0 lies in row 9. Blend checks no
// bounds; its callers clip their loops with RangeOf.
struct Canvas {
    int width;
    int height;
    std::vector<Premultiplied> pixels;

    // Composes `color` with `coverage` over the pixel at column x, row y (y up).
    void Blend(int x, int y, Color color, float coverage) {
        const float alpha = std::clamp(color.a * coverage, 0.0f, 1.0f);
        if (alpha <= 0.0f) {
            return;
        }
        Premultiplied& dst =
            pixels[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
        const float keep = 1.0f - alpha;
        // The new colour goes over the old: red at 0.5 over opaque white gives r 1, g 0.5 and a 1.
        dst.r = color.r * alpha + dst.r * keep;
        dst.g = color.g * alpha + dst.g * keep;
        dst.b = color.b * alpha + dst.b * keep;
        dst.a = alpha + dst.a * keep;
    }
};

// The layer's rectangle in pixels (y up).
struct Box {
    float x0, y0, x1, y1;
    Vec2 Centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
    // Large insets can make the edges cross; the half size then becomes 0 instead of negative.
    Vec2 Half() const {
        return {std::max(0.0f, (x1 - x0) * 0.5f), std::max(0.0f, (y1 - y0) * 0.5f)};
    }
};

// The area is a fraction of the picture, while insets and offset are units scaled by ppu. At width
// 200 and ppu 4, a full-width area with insets of 2 runs from x 8 to 192. The offset is added to
// both edges, so it moves the box without resizing it.
Box LayerBox(const ShapeLayer& layer, float width, float height, Vec2 ppu) {
    const float dx = layer.offset.x * ppu.x;
    const float dy = layer.offset.y * ppu.y;
    return {layer.area.x * width + layer.insetLeft * ppu.x + dx,
            layer.area.y * height + layer.insetBottom * ppu.y + dy,
            (layer.area.x + layer.area.width) * width - layer.insetRight * ppu.x + dx,
            (layer.area.y + layer.area.height) * height - layer.insetTop * ppu.y + dy};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color PaintAt(const Paint& paint, const Box& box, Vec2 p) {
    const auto ramp = [](float value, float from, float to) {
        // A span without length gives the first colour instead of a division by zero.
        return to - from <= 0.0f ? 0.0f : std::clamp((value - from) / (to - from), 0.0f, 1.0f);
    };
    switch (paint.kind) {
        case Paint::Kind::Solid:
            return paint.from;
        case Paint::Kind::Vertical:
            // With y up, the first colour lies at the bottom edge.
            return Mix(paint.from, paint.to, ramp(p.y, box.y0, box.y1));
        case Paint::Kind::Horizontal:
            return Mix(paint.from, paint.to, ramp(p.x, box.x0, box.x1));
        case Paint::Kind::Radial: {
            const Vec2 c = box.Centre();
            const Vec2 h = box.Half();
            const float nx = h.x > 0.0f ? (p.x - c.x) / h.x : 0.0f;
            const float ny = h.y > 0.0f ? (p.y - c.y) / h.y : 0.0f;
            // The second colour is reached on the ellipse that touches the box's sides and holds
            // from there into the corners.
            return Mix(paint.from, paint.to, std::min(1.0f, std::sqrt(nx * nx + ny * ny)));
        }
    }
    return paint.from;
}

// Signed distance to a rounded rectangle: negative inside.
float RoundedBoxDistance(Vec2 p, const Box& box, float radius) {
    const Vec2 c = box.Centre();
    const Vec2 h = box.Half();
    // A radius beyond the shorter half side is cut to it, which gives a pill shape.
    const float r = std::min({radius, h.x, h.y});
    // Measured from the centre of the corner circle: positive on both axes means the nearest
    // outline is the arc, otherwise a straight side. For the centre of a 100x40 box with radius
    // 10, qx is -40 and qy -10, so the result is -10 - 10 = -20, the distance to the long sides.
    const float qx = std::fabs(p.x - c.x) - h.x + r;
    const float qy = std::fabs(p.y - c.y) - h.y + r;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// An ellipse's distance, close enough for anti-aliasing and soft edges.
float EllipseDistance(Vec2 p, const Box& box) {
    const Vec2 c = box.Centre();
    const Vec2 h = box.Half();
    if (h.x <= 0.0f || h.y <= 0.0f) {
        // So far outside that coverage is 0 and nothing is drawn.
        return 1.0e9f;
    }
    const float nx = (p.x - c.x) / h.x;
    const float ny = (p.y - c.y) / h.y;
    // Exact for a circle, but too small along the long axis of an ellipse: with half axes 100 and
    // 20, a point 10 pixels past the long end gives 2. Soft edges are therefore wider there.
    return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(h.x, h.y);
}

// Softness is the full width of the transition, centred on the outline: at softness 1, distance
// -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0. It must be above zero; callers pass at least 1.
float Coverage(float distance, float softness, bool smooth) {
    const float t = std::clamp(0.5f - distance / softness, 0.0f, 1.0f);
    return smooth ? t * t * (3.0f - 2.0f * t) : t;
}

// Makes a band that lies inside the outline: with stroke 4, distances from -4 to 0 count as
// inside, and -2 is its middle. A stroke of 0 leaves the shape filled.
float StrokeDistance(float distance, float stroke) {
    return stroke > 0.0f ? std::fabs(distance + stroke * 0.5f) - stroke * 0.5f : distance;
}

struct PixelRange {
    int x0, y0, x1, y1;  // inclusive start, exclusive end
};

// Clamping to the canvas is what keeps Blend's index in range; a box wholly outside gives an empty
// range.
PixelRange RangeOf(const Box& box, float grow, const Canvas& canvas) {
    return {std::clamp(static_cast<int>(std::floor(box.x0 - grow)), 0, canvas.width),
            std::clamp(static_cast<int>(std::floor(box.y0 - grow)), 0, canvas.height),
            std::clamp(static_cast<int>(std::ceil(box.x1 + grow)), 0, canvas.width),
            std::clamp(static_cast<int>(std::ceil(box.y1 + grow)), 0, canvas.height)};
}

// The distance function takes a pixel centre and returns pixels, negative inside. The box serves
// both to limit the loop and to span the gradient, so it must enclose the shape.
template <typename DistanceFn>
void FillShape(Canvas& canvas, const ShapeLayer& layer, const Box& box, float softness,
               float strokePx, DistanceFn distance) {
    const PixelRange range = RangeOf(box, softness + 1.0f, canvas);
    const bool smooth = layer.blur > 0.0f;
    for (int y = range.y0; y < range.y1; ++y) {
        for (int x = range.x0; x < range.x1; ++x) {
            // Pixels are sampled at their centres; without the half, shapes would shift by half a
            // pixel.
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float coverage =
                Coverage(StrokeDistance(distance(p), strokePx), softness, smooth);
            if (coverage > 0.0f) {
                canvas.Blend(x, y, PaintAt(layer.fill, box, p), coverage * layer.opacity);
            }
        }
    }
}

void DrawDots(Canvas& canvas, const ShapeLayer& layer, const Box& box, float pixelsPerUnit) {
    std::mt19937 random(layer.seed);
    // Our own draw: the same dots in the window and in the browser.
    const auto unit = [](std::mt19937& generator) {
        return engine::DrawFloat(generator, 0.0f, 1.0f);
    };
    for (int i = 0; i < layer.count; ++i) {
        // Braces evaluate left to right, so x is drawn before y on every compiler. Each dot takes
        // four draws, so a larger count adds dots without moving the earlier ones.
        const Vec2 centre{box.x0 + unit(random) * (box.x1 - box.x0),
                          box.y0 + unit(random) * (box.y1 - box.y0)};
        const float radius =
            (layer.minRadius + unit(random) * (layer.maxRadius - layer.minRadius)) * pixelsPerUnit;
        const float brightness = 0.35f + 0.65f * unit(random);
        // Passed on as the paint box too, so a gradient runs across each dot and not across the
        // layer. Dots near the border may reach beyond the layer's box.
        const Box dot{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
        ShapeLayer dotLayer = layer;
        dotLayer.opacity = layer.opacity * brightness;
        const float softness = std::max(1.0f, layer.blur * pixelsPerUnit);
        FillShape(canvas, dotLayer, dot, softness, 0.0f,
                  [&](Vec2 p) { return EllipseDistance(p, dot); });
    }
}

void DrawStripes(Canvas& canvas, const ShapeLayer& layer, const Box& box, float pixelsPerUnit) {
    // Stripes are cut by the layer's box and by this mask. A mask area is a fraction of the whole
    // picture and ignores the layer's insets and offset; without one, the box is the mask.
    Box maskBox = box;
    if (layer.maskArea) {
        const auto w = static_cast<float>(canvas.width);
        const auto h = static_cast<float>(canvas.height);
        maskBox = {layer.maskArea->x * w, layer.maskArea->y * h,
                   (layer.maskArea->x + layer.maskArea->width) * w,
                   (layer.maskArea->y + layer.maskArea->height) * h};
    }
    const float radians = layer.angle * 3.14159265f / 180.0f;
    // The unit vector across the stripes: angle 0 gives (0, 1), so the stripes lie level, and 90
    // makes them upright.
    const float acrossX = -std::sin(radians);
    const float acrossY = std::cos(radians);
    const float spacing = layer.spacing * pixelsPerUnit;
    const float halfWidth = layer.width * pixelsPerUnit * 0.5f;
    const float radius = layer.radius * pixelsPerUnit;
    const PixelRange range = RangeOf(box, 1.0f, canvas);
    for (int y = range.y0; y < range.y1; ++y) {
        for (int x = range.x0; x < range.x1; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float edge = layer.ellipseMask ? EllipseDistance(p, maskBox)
                                                 : RoundedBoxDistance(p, maskBox, radius);
            const float mask = Coverage(edge, 1.0f, false) *
                               Coverage(RoundedBoxDistance(p, box, 0.0f), 1.0f, false);
            if (mask <= 0.0f) {
                continue;
            }
            const float u = p.x * acrossX + p.y * acrossY;
            // Position within one period; floor keeps it from going negative. With spacing 10, u =
            // -3 gives 7, which is 3 from the nearest stripe centre. Since u is measured from the
            // picture's corner, layers with equal angle and spacing line up. Spacing has to be
            // above zero.
            const float phase = u - std::floor(u / spacing) * spacing;
            const float toCentre = std::min(phase, spacing - phase);
            const float coverage = Coverage(toCentre - halfWidth, 1.0f, false) * mask;
            if (coverage > 0.0f) {
                canvas.Blend(x, y, PaintAt(layer.fill, box, p), coverage * layer.opacity);
            }
        }
    }
}

void DrawGlow(Canvas& canvas, const ShapeLayer& layer, const Box& box) {
    const Vec2 c = box.Centre();
    const Vec2 h = box.Half();
    if (h.x <= 0.0f || h.y <= 0.0f) {
        return;
    }
    // No margin is needed, as a glow has no edge that spreads beyond its box.
    const PixelRange range = RangeOf(box, 0.0f, canvas);
    for (int y = range.y0; y < range.y1; ++y) {
        for (int x = range.x0; x < range.x1; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float nx = (p.x - c.x) / h.x;
            const float ny = (p.y - c.y) / h.y;
            const float d = std::sqrt(nx * nx + ny * ny);
            // Skips the box's corners and keeps the base of the power below from going negative.
            if (d >= 1.0f) {
                continue;
            }
            // Full strength inside the core, then a fall to the rim: core 0.2 and d 0.6 give t
            // 0.5, and a falloff of 2 gives 0.75 squared, 0.5625.
            const float t = std::max(0.0f, (d - layer.core) / (1.0f - layer.core));
            const float strength = std::pow(1.0f - t * t, layer.falloff);
            canvas.Blend(x, y, PaintAt(layer.fill, box, p), strength * layer.opacity);
        }
    }
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const float ex = b.x - a.x;
    const float ey = b.y - a.y;
    const float length2 = ex * ex + ey * ey;
    // The nearest point on the line, held between the ends. A segment without length acts as a
    // single point.
    const float t = length2 > 0.0f
                        ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / length2, 0.0f, 1.0f)
                        : 0.0f;
    return std::hypot(p.x - (a.x + ex * t), p.y - (a.y + ey * t));
}

// Signed distance to a closed polygon (negative inside, even-odd rule).
float PolygonDistance(Vec2 p, const std::vector<Vec2>& corners) {
    float nearest = 1.0e9f;
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is included.
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Vec2 a = corners[j];
        const Vec2 b = corners[i];
        nearest = std::min(nearest, SegmentDistance(p, a, b));
        // Counts the edges crossed by a ray towards larger x; an odd count means inside. Comparing
        // with > at both ends counts a shared corner once and skips level edges, which would
        // divide by zero.
        if ((b.y > p.y) != (a.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside ? -nearest : nearest;
}

void DrawPolygon(Canvas& canvas, const ShapeLayer& layer, const Box& box, float softness,
                 float stroke) {
    if (layer.points.size() < 3) {
        return;
    }
    std::vector<Vec2> corners;
    // Starts inside out, so the first corner sets all four edges.
    Box bounds{1.0e9f, 1.0e9f, -1.0e9f, -1.0e9f};
    for (const Vec2 point : layer.points) {
        const Vec2 corner{box.x0 + point.x * (box.x1 - box.x0),
                          box.y0 + point.y * (box.y1 - box.y0)};
        corners.push_back(corner);
        bounds = {std::min(bounds.x0, corner.x), std::min(bounds.y0, corner.y),
                  std::max(bounds.x1, corner.x), std::max(bounds.y1, corner.y)};
    }
    // Gradients run across the polygon itself, not the box its corners are measured in.
    FillShape(canvas, layer, bounds, softness, stroke,
              [&](Vec2 p) { return PolygonDistance(p, corners); });
}

void DrawLayer(Canvas& canvas, const ShapeLayer& layer, Vec2 ppu) {
    const Box box =
        LayerBox(layer, static_cast<float>(canvas.width), static_cast<float>(canvas.height), ppu);
    // Radius, blur and stroke are single lengths, so with unequal scales the smaller one is used
    // on both axes and corners stay round.
    const float ppuMin = std::min(ppu.x, ppu.y);
    // One pixel is the least, which smooths sharp edges and keeps Coverage's divisor above zero.
    const float softness = std::max(1.0f, layer.blur * ppuMin);
    const float stroke = layer.stroke * ppuMin;
    switch (layer.type) {
        case ShapeLayer::Type::Rect: {
            const float radius = layer.radius * ppuMin;
            FillShape(canvas, layer, box, softness, stroke,
                      [&](Vec2 p) { return RoundedBoxDistance(p, box, radius); });
            break;
        }
        case ShapeLayer::Type::Ellipse:
            FillShape(canvas, layer, box, softness, stroke,
                      [&](Vec2 p) { return EllipseDistance(p, box); });
            break;
        case ShapeLayer::Type::Dots:
            DrawDots(canvas, layer, box, ppuMin);
            break;
        case ShapeLayer::Type::Stripes:
            DrawStripes(canvas, layer, box, ppuMin);
            break;
        case ShapeLayer::Type::Glow:
            DrawGlow(canvas, layer, box);
            break;
        case ShapeLayer::Type::Polygon:
            DrawPolygon(canvas, layer, box, softness, stroke);
            break;
    }
}

// The cast cuts off the fraction, so the added term decides the rounding: 0.5 rounds to nearest.
std::uint8_t ToByte(float value, float dither) {
    return static_cast<std::uint8_t>(std::clamp(value * 255.0f + dither, 0.0f, 255.0f));
}

}  // namespace

PixelImage RasterizeShape(const ShapeDescription& shape, int width, int height,
                          Vec2 pixelsPerUnit) {
    PixelImage image;
    if (width <= 0 || height <= 0) {
        return image;
    }
    Canvas canvas{width, height,
                  std::vector<Premultiplied>(static_cast<std::size_t>(width) *
                                             static_cast<std::size_t>(height))};
    // Later layers cover earlier ones.
    for (const ShapeLayer& layer : shape.layers) {
        DrawLayer(canvas, layer, pixelsPerUnit);
    }
    // A 4x4 ordered dither keeps soft gradients on dark boards from banding.
    static constexpr float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    image.width = width;
    image.height = height;
    image.pixels.resize(canvas.pixels.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The canvas already holds its top row first, so one index serves both and no second
            // flip is needed.
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x);
            const Premultiplied& p = canvas.pixels[i];
            // Sixteen even thresholds between 0 and 1, repeated every 4 pixels. A flat 100.25
            // becomes 101 in four pixels of each tile and 100 in the other twelve.
            const float dither = (kBayer[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.0f;
            // Avoids dividing by zero alpha below.
            if (p.a <= 0.0f) {
                image.pixels[i] = 0;
                continue;
            }
            const float inv = 1.0f / p.a;
            // Alpha is rounded and not dithered, so an opaque pixel whose sum came out as 0.9999
            // still gets 255, the value OpaqueCore tests for.
            image.pixels[i] = (static_cast<std::uint32_t>(ToByte(p.a, 0.5f)) << 24) |
                              (static_cast<std::uint32_t>(ToByte(p.r * inv, dither)) << 16) |
                              (static_cast<std::uint32_t>(ToByte(p.g * inv, dither)) << 8) |
                              static_cast<std::uint32_t>(ToByte(p.b * inv, dither));
        }
    }
    return image;
}

}  // namespace vandor::backends
