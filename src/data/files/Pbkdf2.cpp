/*
 * Stretches a password and salt into as many key bytes as the output span holds, using PBKDF2 with
 * HMAC-SHA1. HmacSha1 absorbs the padded key once, and HmacSha1Derive then calls Mac for each
 * round, which works on copies of the two prepared hashes. Intermediate digests and pads are wiped
 * after use.
 */
#include "data/files/Pbkdf2.h"

#include <algorithm>
#include <array>

#include "data/files/SecureWipe.h"
#include "data/files/Sha1.h"

namespace vandor::utils {

namespace {

// HMAC with the inner and outer pads hashed once and reused for every block and round.
class HmacSha1 {
  public:
    explicit HmacSha1(std::span<const std::uint8_t> key) {
        std::array<std::uint8_t, Sha1::kBlockBytes> block{};
        // HMAC replaces a key longer than one block by its digest; a shorter one keeps the zeros
        // that block started with.
        if (key.size() > Sha1::kBlockBytes) {
            const Sha1::Digest digest = Sha1::Of(key);
            std::copy(digest.begin(), digest.end(), block.begin());
        } else {
            std::copy(key.begin(), key.end(), block.begin());
        }
        std::array<std::uint8_t, Sha1::kBlockBytes> pad{};
        for (std::size_t i = 0; i < pad.size(); ++i) {
            pad[i] = block[i] ^ 0x36u;
        }
        // A pad is exactly one 64-byte block, so it is compressed here and nothing stays buffered.
        inner_.Update(pad);
        for (std::size_t i = 0; i < pad.size(); ++i) {
            pad[i] = block[i] ^ 0x5Cu;
        }
        outer_.Update(pad);
        SecureWipe(std::span<std::uint8_t>(pad));
        SecureWipe(std::span<std::uint8_t>(block));
    }

    Sha1::Digest Mac(std::span<const std::uint8_t> first,
                     std::span<const std::uint8_t> second = {}) const {
        // Finish spends a hash, so copies are used and the prepared ones stay fit for the next
        // call.
        Sha1 inner = inner_;
        inner.Update(first);
        inner.Update(second);
        Sha1::Digest innerDigest = inner.Finish();
        Sha1 outer = outer_;
        outer.Update(innerDigest);
        SecureWipe(std::span<std::uint8_t>(innerDigest));
        return outer.Finish();
    }

  private:
    Sha1 inner_;
    Sha1 outer_;
};

}  // namespace

void Pbkdf2::HmacSha1Derive(std::span<const std::uint8_t> password,
                            std::span<const std::uint8_t> salt, unsigned iterations,
                            std::span<std::uint8_t> out) {
    const HmacSha1 mac(password);
    std::size_t written = 0;
    for (std::uint32_t blockIndex = 1; written < out.size(); ++blockIndex) {
        // PBKDF2 numbers its blocks from 1 and appends the number to the salt, high byte first: 00
        // 00 00 01.
        const std::array<std::uint8_t, 4> index{static_cast<std::uint8_t>(blockIndex >> 24),
                                                static_cast<std::uint8_t>(blockIndex >> 16),
                                                static_cast<std::uint8_t>(blockIndex >> 8),
                                                static_cast<std::uint8_t>(blockIndex)};
        Sha1::Digest u = mac.Mac(salt, index);
        Sha1::Digest t = u;
        // The first Mac was round one, so this adds iterations - 1 more; 0 gives the same result
        // as 1.
        for (unsigned round = 1; round < iterations; ++round) {
            u = mac.Mac(u);
            for (std::size_t i = 0; i < t.size(); ++i) {
                t[i] ^= u[i];
            }
        }
        // The last block may be cut: 48 bytes are filled as 20, 20 and 8.
        const std::size_t count = std::min(t.size(), out.size() - written);
        std::copy_n(t.begin(), count, out.begin() + static_cast<std::ptrdiff_t>(written));
        written += count;
        SecureWipe(std::span<std::uint8_t>(u));
        SecureWipe(std::span<std::uint8_t>(t));
    }
}

}  // namespace vandor::utils
