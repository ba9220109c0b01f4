#include "backends/common/OpaqueCore.h"

#include <algorithm>

namespace vandor::backends {

namespace {

bool Opaque(const PixelImage& image, int x, int y) {
    return (image.At(x, y) >> 24) == 0xFF;
}

bool RowOpaque(const PixelImage& image, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
        if (!Opaque(image, x, y)) {
            return false;
        }
    }
    return true;
}

bool ColumnOpaque(const PixelImage& image, int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        if (!Opaque(image, x, y)) {
            return false;
        }
    }
    return true;
}

// The opaque run through the centre row, grown up and down while every row keeps it.
PixelBox GrowRows(const PixelImage& image, int cx, int cy) {
    int x0 = cx;
    int x1 = cx + 1;
    while (x0 > 0 && Opaque(image, x0 - 1, cy)) {
        --x0;
    }
    while (x1 < image.width && Opaque(image, x1, cy)) {
        ++x1;
    }
    int y0 = cy;
    int y1 = cy + 1;
    while (y0 > 0 && RowOpaque(image, y0 - 1, x0, x1)) {
        --y0;
    }
    while (y1 < image.height && RowOpaque(image, y1, x0, x1)) {
        ++y1;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The same about the centre column, grown left and right.
PixelBox GrowColumns(const PixelImage& image, int cx, int cy) {
    int y0 = cy;
    int y1 = cy + 1;
    while (y0 > 0 && Opaque(image, cx, y0 - 1)) {
        --y0;
    }
    while (y1 < image.height && Opaque(image, cx, y1)) {
        ++y1;
    }
    int x0 = cx;
    int x1 = cx + 1;
    while (x0 > 0 && ColumnOpaque(image, x0 - 1, y0, y1)) {
        --x0;
    }
    while (x1 < image.width && ColumnOpaque(image, x1, y0, y1)) {
        ++x1;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

PixelBox OpaqueCore(const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return {};
    }
    const int cx = image.width / 2;
    const int cy = image.height / 2;
    if (!Opaque(image, cx, cy)) {
        return {};
    }
    // A tall tile's core is as wide as its middle row; a wide one's as tall as its column.
    const PixelBox byRows = GrowRows(image, cx, cy);
    const PixelBox byColumns = GrowColumns(image, cx, cy);
    return byRows.Area() >= byColumns.Area() ? byRows : byColumns;
}

}  // namespace vandor::backends
