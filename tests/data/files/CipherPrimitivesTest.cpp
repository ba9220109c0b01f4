// The cipher's building blocks against the published test vectors; the protected-file
// vector in EncryptionHelperTest ties them to files written by other tools.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/files/Aes256.h"
#include "data/files/Pbkdf2.h"
#include "data/files/Sha1.h"

namespace vandor::utils {
namespace {

// Copies by iterator pair, so zero bytes inside the text survive; the "pass\0word" vector depends
// on that.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Reads two digits per byte, so "0a1f" gives 10 and 31. The i + 1 bound keeps substr on whole
// pairs and also holds for the empty text, where size() - 1 would wrap around.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Writes the high half of each byte first, in lower case to match the expected strings: 0xda
// becomes "da". Being a template, it takes both digests and vectors.
template <typename Range>
std::string Hex(const Range& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

TEST(Sha1, MatchesThePublishedDigests) {
    struct Case {
        std::string message;
        const char* digest;
    };
    // The last message is 1,000,000 bytes, exactly 15,625 blocks of 64, so its padding needs a
    // block of its own.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(Sha1::Of(Bytes(c.message))), c.digest) << c.message.size() << " bytes";
    }
}

// The message has 154 bytes, fed as 22 pieces of 7. Since 7 does not divide 64, the piece starting
// at 63 and the one starting at 126 each straddle a block boundary, so bytes left over from one
// Update must carry into the next.
TEST(Sha1, GivenInPiecesGivesTheSameDigest) {
    const std::vector<std::uint8_t> message = Bytes(std::string(150, 'x') + "tail");
    Sha1 pieces;
    for (std::size_t at = 0; at < message.size(); at += 7) {
        // The length is clamped because subspan must not reach past the end of the message.
        pieces.Update(
            std::span(message).subspan(at, std::min<std::size_t>(7, message.size() - at)));
    }
    EXPECT_EQ(Hex(pieces.Finish()), Hex(Sha1::Of(message)));
}

TEST(Pbkdf2, MatchesThePublishedHmacSha1Vectors) {
    struct Case {
        std::string password;
        std::string salt;
        unsigned iterations;
        const char* key;
    };
    // The last password and salt are built with explicit lengths, 9 and 5, because a plain literal
    // would be cut at its zero byte.
    const Case cases[] = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        // Longer than one digest: a second block, cut to 25 bytes.
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        // The size of this buffer tells the derivation how many bytes to produce; two hex digits
        // stand for one byte, so 50 digits ask for 25.
        std::vector<std::uint8_t> key(std::string(c.key).size() / 2);
        Pbkdf2::HmacSha1Derive(Bytes(c.password), Bytes(c.salt), c.iterations, key);
        EXPECT_EQ(Hex(key), c.key) << c.password << " / " << c.iterations;
    }
}

TEST(Pbkdf2, APasswordLongerThanABlockIsHashedFirst) {
    // The key of HMAC is its digest when longer than 64 bytes: both must derive alike.
    const std::vector<std::uint8_t> longPassword = Bytes(std::string(100, 'p'));
    // The 20-byte digest is below the 64-byte limit and is used as it stands, while the 100-byte
    // password has to be hashed on the way in.
    const Sha1::Digest digest = Sha1::Of(longPassword);
    std::vector<std::uint8_t> fromLong(20), fromDigest(20);
    Pbkdf2::HmacSha1Derive(longPassword, Bytes("saltsalt"), 3, fromLong);
    Pbkdf2::HmacSha1Derive(digest, Bytes("saltsalt"), 3, fromDigest);
    EXPECT_EQ(fromLong, fromDigest);
}

TEST(Aes256, EncryptsAndDecryptsThePublishedBlock) {
    const std::vector<std::uint8_t> key =
        FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // A span of fixed length is not made implicitly from a vector, so pointer and count are given;
    // the count must equal kKeyBytes.
    const Aes256 cipher(std::span<const std::uint8_t, Aes256::kKeyBytes>(key.data(), 32));
    Aes256::Block block{};
    const std::vector<std::uint8_t> plain = FromHex("00112233445566778899aabbccddeeff");
    std::copy(plain.begin(), plain.end(), block.begin());
    cipher.EncryptBlock(block);
    EXPECT_EQ(Hex(block), "8ea2b7ca516745bfeafc49904b496089");
    // Both calls work in place, so this one starts from the cipher bytes left by the encryption
    // above.
    cipher.DecryptBlock(block);
    EXPECT_EQ(Hex(block), "00112233445566778899aabbccddeeff");
}

}  // namespace
}  // namespace vandor::utils
