#pragma once

#include <cstdint>
#include <vector>

#include "backends/common/SkinDescription.h"

namespace vandor::backends {

// Pixels in memory, rows from the top, each 0xAARRGGBB with straight alpha.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Draws a shape description into an image, anti-aliased, with soft edges,
// gradients and a light dither against banding. `pixelsPerUnit` maps the
// description's lengths (sprite units) to pixels on each axis.
PixelImage RasterizeShape(const ShapeDescription& shape, int width, int height,
                          engine::Vec2 pixelsPerUnit);

}  // namespace vandor::backends
