/*
 * Computes SHA-1 over input that may arrive in pieces. Update compresses each full 64-byte block
 * into state_ and keeps the remainder in buffer_; Finish feeds the padding through Update as well
 * and then reads the digest from state_. The destructor wipes both, since the input may be key
 * material.
 */
#include "data/files/Sha1.h"

#include <algorithm>
#include <bit>

#include "data/files/SecureWipe.h"

namespace vandor::utils {

namespace {

// Built by shifts, so the result does not depend on the machine's byte order.
std::uint32_t ReadBigEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

}  // namespace

Sha1::Sha1() : state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

Sha1::~Sha1() {
    SecureWipe(std::span<std::uint8_t>(buffer_));
    SecureWipe(std::as_writable_bytes(std::span<std::uint32_t>(state_)));
}

void Sha1::Compress(const std::uint8_t* block) {
    std::array<std::uint32_t, 80> w{};
    for (std::size_t i = 0; i < 16; ++i) {
        w[i] = ReadBigEndian(block + 4 * i);
    }
    for (std::size_t i = 16; i < 80; ++i) {
        w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    for (std::size_t i = 0; i < 80; ++i) {
        std::uint32_t f = 0;
        std::uint32_t k = 0;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const std::uint32_t next = std::rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    // The rounds' result is added to the previous state, which chains each block to those before
    // it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    SecureWipe(std::as_writable_bytes(std::span<std::uint32_t>(w)));
}

void Sha1::Update(std::span<const std::uint8_t> bytes) {
    length_ += bytes.size();
    while (!bytes.empty()) {
        // With nothing buffered, whole blocks are compressed straight from the input without a
        // copy.
        if (buffered_ == 0 && bytes.size() >= kBlockBytes) {
            Compress(bytes.data());
            bytes = bytes.subspan(kBlockBytes);
            continue;
        }
        const std::size_t count = std::min(kBlockBytes - buffered_, bytes.size());
        std::copy_n(bytes.begin(), count, buffer_.begin() + static_cast<std::ptrdiff_t>(buffered_));
        buffered_ += count;
        bytes = bytes.subspan(count);
        if (buffered_ == kBlockBytes) {
            Compress(buffer_.data());
            buffered_ = 0;
        }
    }
}

Sha1::Digest Sha1::Finish() {
    // Taken before the padding goes through Update, which adds to length_ too.
    const std::uint64_t bits = length_ * 8;
    // A one bit, zeros up to 8 bytes short of a block end, then the length in bits.
    std::array<std::uint8_t, 2 * kBlockBytes> tail{};
    tail[0] = 0x80;
    // Two blocks in the sum keep it from going below zero. With 3 bytes buffered, zeros is 52 and
    // size 61, filling one block; with 60 buffered, zeros is 59 and size 68, filling two.
    const std::size_t zeros = (kBlockBytes * 2 - 9 - buffered_) % kBlockBytes;
    const std::size_t size = 1 + zeros + 8;
    for (std::size_t i = 0; i < 8; ++i) {
        tail[size - 8 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    // Ends exactly on a block boundary, so state_ now covers all input.
    Update(std::span<const std::uint8_t>(tail.data(), size));
    Digest digest{};
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
        }
    }
    return digest;
}

Sha1::Digest Sha1::Of(std::span<const std::uint8_t> bytes) {
    Sha1 hash;
    hash.Update(bytes);
    return hash.Finish();
}

}  // namespace vandor::utils
