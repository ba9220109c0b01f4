#pragma once

// Base64 with the standard alphabet and padding: the stored shape of protected files.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vandor::utils {

class Base64 {
  public:
    Base64() = delete;

    // One line, padded, no terminator.
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // Line breaks and spaces are skipped (a file edited by hand keeps reading); nothing for
    // any other character outside the alphabet, a wrong length or misplaced padding.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace vandor::utils
