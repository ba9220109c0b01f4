#pragma once

// SHA-1, for the key derivation of protected files (not for anything that needs a
// collision-resistant hash).

#include <array>
#include <cstdint>
#include <span>

namespace vandor::utils {

class Sha1 {
  public:
    static constexpr std::size_t kDigestBytes = 20;
    static constexpr std::size_t kBlockBytes = 64;
    using Digest = std::array<std::uint8_t, kDigestBytes>;

    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = default;
    Sha1& operator=(const Sha1&) = default;

    void Update(std::span<const std::uint8_t> bytes);
    // The digest of everything given so far; the object is spent afterwards.
    Digest Finish();

    static Digest Of(std::span<const std::uint8_t> bytes);

  private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 5> state_;
    std::array<std::uint8_t, kBlockBytes> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace vandor::utils
