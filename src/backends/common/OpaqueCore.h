#pragma once

#include "backends/common/ShapeRasterizer.h"

namespace vandor::backends {

// A rectangle of a picture's pixels (origin top-left).
struct PixelBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int Area() const { return w * h; }
    bool operator==(const PixelBox&) const = default;
};

// A large rectangle about the centre of a picture whose pixels are all opaque: a backend
// may draw it without blending, and blend only the rest. Empty when the centre pixel is
// not opaque. Not always the largest such rectangle, but the whole of a rounded tile's
// inside.
PixelBox OpaqueCore(const PixelImage& image);

}  // namespace vandor::backends
