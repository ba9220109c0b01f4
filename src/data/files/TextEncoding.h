#pragma once

// Conversions between the game's UTF-8 text and the bytes files and the cipher hold.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vandor::utils {

class TextEncoding {
  public:
    TextEncoding() = delete;

    // Bytes read as UTF-8: every malformed sequence becomes U+FFFD, as a file written by
    // anything else may hold them.
    static std::string FromUtf8Bytes(std::span<const std::uint8_t> bytes);
    static std::vector<std::uint8_t> ToUtf8Bytes(std::string_view text);

    // Two bytes per UTF-16 code unit, low byte first; malformed UTF-8 becomes U+FFFD.
    static std::vector<std::uint8_t> ToUtf16Le(std::string_view text);
    // Unpaired surrogates and an odd last byte become U+FFFD.
    static std::string FromUtf16Le(std::span<const std::uint8_t> bytes);
};

}  // namespace vandor::utils
