#pragma once

// The AES block cipher with a 256-bit key, one 16-byte block at a time; the chaining
// and padding of protected files are done by their cipher on top of it.

#include <array>
#include <cstdint>
#include <span>

namespace vandor::utils {

class Aes256 {
  public:
    static constexpr std::size_t kKeyBytes = 32;
    static constexpr std::size_t kBlockBytes = 16;
    using Block = std::array<std::uint8_t, kBlockBytes>;

    explicit Aes256(std::span<const std::uint8_t, kKeyBytes> key);
    ~Aes256();
    Aes256(const Aes256&) = delete;
    Aes256& operator=(const Aes256&) = delete;

    void EncryptBlock(Block& block) const;
    void DecryptBlock(Block& block) const;

  private:
    static constexpr std::size_t kRounds = 14;
    std::array<std::uint8_t, kBlockBytes*(kRounds + 1)> roundKeys_{};
};

}  // namespace vandor::utils
