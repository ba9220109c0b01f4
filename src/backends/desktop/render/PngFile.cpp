/*
 * Converts between 0xAARRGGBB pixel images and PNG bytes with libpng, wholly in memory; the two
 * path functions wrap that in a whole-file read or write. libpng moves its bytes through
 * callbacks, which find their cursor or output vector by the io pointer. Its errors do not return:
 * RememberError keeps the message and jumps back to the setjmp in EncodePng or DecodePng, which
 * frees the structs and gives nothing. Objects with destructors are therefore declared before the
 * setjmp, so that no jump skips one.
 */
#include "backends/desktop/render/PngFile.h"

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <limits>

#include <png.h>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/WholeFile.h"

namespace vandor::backends::desktop {

namespace {

// The bytes are borrowed and must outlive the decoding; offset is the next one to hand out.
struct ReadCursor {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // A read is met in full or not at all: with 100 bytes and offset 96, a request for 8 fails.
    // png_error does not come back, so the copy below is not reached then.
    if (cursor->offset + length > cursor->bytes.size()) {
        png_error(png, "truncated PNG data");
    }
    std::memcpy(out, cursor->bytes.data() + cursor->offset, length);
    cursor->offset += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given a null flush function, libpng would use its own, which takes the io pointer for a FILE*;
// here it is a vector.
void FlushNothing(png_structp) {}

// libpng does not allow an error handler to return, hence the jump; the message is copied first
// because it belongs to libpng.
void RememberError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error != nullptr) {
        *error = message;
    }
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Rows of RGBA bytes, top row first, from 0xAARRGGBB pixels.
std::vector<std::uint8_t> RgbaRows(const PixelImage& image) {
    std::vector<std::uint8_t> rows(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // The shifts work on the value, not on its bytes in memory, so the order holds on any
        // machine: 0xFF336699 becomes 33 66 99 FF.
        const std::uint32_t p = image.pixels[i];
        rows[i * 4 + 0] = static_cast<std::uint8_t>(p >> 16);
        rows[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
        rows[i * 4 + 2] = static_cast<std::uint8_t>(p);
        rows[i * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
    }
    return rows;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return std::nullopt;
    }
    std::string error;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, RememberError, IgnoreWarning);
    if (png == nullptr) {
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> out;
    const std::vector<std::uint8_t> rows = RgbaRows(image);
    std::vector<png_const_bytep> rowPointers(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rowPointers[static_cast<std::size_t>(y)] =
            rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
    }
    // setjmp gives 0 on the first pass and nonzero when an error jumps back here, so this branch
    // is the cleanup for every libpng call below it.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        engine::Log::Error("Cannot encode PNG: {}", error);
        return std::nullopt;
    }
    png_set_write_fn(png, &out, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(rowPointers.data()),
                   static_cast<png_uint_32>(image.height));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::optional<PixelImage> DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
    std::string reason;
    // The size is tested first because the comparison reads 8 bytes. Nothing is consumed: the
    // cursor starts at 0 and libpng reads the signature again.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        if (error != nullptr) {
            *error = "not a PNG file";
        }
        return std::nullopt;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, RememberError, IgnoreWarning);
    if (png == nullptr) {
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    ReadCursor cursor{bytes};
    PixelImage image;
    std::vector<std::uint8_t> rows;
    std::vector<png_bytep> rowPointers;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error != nullptr) {
            *error = reason.empty() ? "unreadable PNG" : reason;
        }
        return std::nullopt;
    }
    png_set_read_fn(png, &cursor, ReadFromMemory);
    // A hostile header must not make us allocate gigabytes.
    png_set_user_limits(png, 16384, 16384);
    // The limits have to be in place by now, as a larger header fails in this call. At the limit
    // the RGBA rows take 16384 * 16384 * 4 bytes, which is 1 GiB.
    png_read_info(png, info);
    // Whatever the file holds, read it as 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds 0xFF where the file has no alpha; alpha of its own, or expanded from a transparency
    // chunk, is kept.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Puts the conversions above into effect; the 4 bytes per pixel assumed below hold from here
    // on.
    png_read_update_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    rows.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    rowPointers.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rowPointers[static_cast<std::size_t>(y)] =
            rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    }
    png_read_image(png, rowPointers.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The reverse of RgbaRows. The casts come before the shifts because a byte promotes to int,
    // where 0xFF << 24 does not fit.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = (static_cast<std::uint32_t>(rows[i * 4 + 3]) << 24) |
                          (static_cast<std::uint32_t>(rows[i * 4 + 0]) << 16) |
                          (static_cast<std::uint32_t>(rows[i * 4 + 1]) << 8) | rows[i * 4 + 2];
    }
    return image;
}

// Encoding comes first, so an image that cannot be encoded leaves the file at the path untouched.
bool WritePngFile(const std::string& path, const PixelImage& image) {
    const auto bytes = EncodePng(image);
    if (!bytes) {
        return false;
    }
    std::string error;
    if (!engine::AtomicFile::WriteAll(path, *bytes, &error)) {
        engine::Log::Error("Cannot write {}: {}", path, error);
        return false;
    }
    return true;
}

std::optional<PixelImage> ReadPngFile(const std::string& path, std::string* error) {
    const engine::WholeFile file = engine::ReadWholeFile(path);
    if (!file.Ok()) {
        if (error != nullptr) {
            *error = file.error;
        }
        return std::nullopt;
    }
    return DecodePng(file.bytes, error);
}

}  // namespace vandor::backends::desktop
