#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backends/common/ShapeRasterizer.h"

namespace vandor::backends::desktop {

// PNG encoding and decoding of pixel images (8-bit RGBA).
std::optional<std::vector<std::uint8_t>> EncodePng(const PixelImage& image);
// Nothing, and the reason in `error`, when the bytes are not a readable PNG.
std::optional<PixelImage> DecodePng(std::span<const std::uint8_t> bytes,
                                    std::string* error = nullptr);

bool WritePngFile(const std::string& path, const PixelImage& image);
std::optional<PixelImage> ReadPngFile(const std::string& path, std::string* error = nullptr);

}  // namespace vandor::backends::desktop
