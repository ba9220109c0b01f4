#pragma once

// Overwrites key material with zeros in a way the optimiser may not drop.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vandor::utils {

inline void SecureWipe(std::span<std::byte> bytes) {
    volatile std::byte* cursor = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        cursor[i] = std::byte{0};
    }
}

inline void SecureWipe(std::span<std::uint8_t> bytes) {
    SecureWipe(std::as_writable_bytes(bytes));
}

}  // namespace vandor::utils
