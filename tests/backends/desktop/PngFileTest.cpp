/*
 * Sends generated images through the PNG encoder and decoder, in memory and by way of a file, and
 * expects equal pixels back. The other tests feed in damaged bytes and images that do not add up,
 * which must give an empty result.
 */
#include "backends/desktop/render/PngFile.h"

#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

namespace vandor::backends::desktop {
namespace {

PixelImage Pattern(int width, int height) {
    PixelImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha varies over the image and the colour does not depend on it: pixel (1, 1) has
            // alpha 48 and is 0x3001015A. Pixel (0, 0) is 0x0000005A, so colour under zero alpha
            // must survive too. Sides up to 256 keep x and y within their own bytes.
            const auto alpha = static_cast<std::uint32_t>((x * 37 + y * 11) % 256);
            image.pixels.push_back((alpha << 24) | (static_cast<std::uint32_t>(x) << 16) |
                                   (static_cast<std::uint32_t>(y) << 8) | 0x5Au);
        }
    }
    return image;
}

TEST(PngFileTest, EncodedImageDecodesToTheSamePixels) {
    // Unequal sides show up swapped width and height.
    const PixelImage image = Pattern(31, 17);
    const auto bytes = EncodePng(image);
    ASSERT_TRUE(bytes.has_value());
    const auto decoded = DecodePng(*bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 31);
    EXPECT_EQ(decoded->height, 17);
    EXPECT_EQ(decoded->pixels, image.pixels);
}

TEST(PngFileTest, FileRoundTrip) {
    const auto path =
        std::filesystem::temp_directory_path() / ("kf-png-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(WritePngFile(path.string(), Pattern(8, 8)));
    const auto read = ReadPngFile(path.string());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->pixels, Pattern(8, 8).pixels);
    std::filesystem::remove(path);
}

TEST(PngFileTest, BadBytesAreRefusedWithAReason) {
    auto bytes = *EncodePng(Pattern(16, 16));
    const std::vector<std::uint8_t> truncated(bytes.begin(),
                                              bytes.begin() + static_cast<long>(bytes.size() / 2));
    std::vector<std::uint8_t> corruptBytes = bytes;
    // A PNG's signature and header chunk end at byte 33, so starting at 40 leaves them whole and
    // puts the damage in what follows.
    for (std::size_t i = 40; i < corruptBytes.size(); i += 7) {
        corruptBytes[i] ^= 0xA5;
    }
    const std::vector<std::uint8_t>& corrupt = corruptBytes;
    const std::vector<std::uint8_t> notPng{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    for (const auto* input : {&truncated, &corrupt, &notPng}) {
        // A new string for each input, so a reason left from the one before cannot pass for this
        // one.
        std::string error;
        EXPECT_FALSE(DecodePng(*input, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(ReadPngFile("/nonexistent/keyfall.png").has_value());
}

TEST(PngFileTest, EmptyOrInconsistentImagesAreNotEncoded) {
    EXPECT_FALSE(EncodePng(PixelImage{}).has_value());
    PixelImage wrong = Pattern(4, 4);
    // Leaves 15 pixels for a 4 by 4 image.
    wrong.pixels.pop_back();
    EXPECT_FALSE(EncodePng(wrong).has_value());
}

}  // namespace
}  // namespace vandor::backends::desktop
