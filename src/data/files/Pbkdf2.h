#pragma once

// PBKDF2 with HMAC-SHA1: the key derivation of protected files.

#include <cstdint>
#include <span>

namespace vandor::utils {

class Pbkdf2 {
  public:
    Pbkdf2() = delete;

    static void HmacSha1Derive(std::span<const std::uint8_t> password,
                               std::span<const std::uint8_t> salt, unsigned iterations,
                               std::span<std::uint8_t> out);
};

}  // namespace vandor::utils
