/*
 * Encrypts and decrypts single 16-byte blocks in place with a 32-byte key. The lookup tables are
 * computed at compile time from byte arithmetic in which addition is XOR. The constructor expands
 * the key into 15 round keys, and both directions then just read them, so one object can serve
 * many blocks. Encryption walks the round keys forwards; decryption walks them backwards and
 * undoes each step with its inverse. The round keys are wiped on destruction.
 */
#include "data/files/Aes256.h"

#include <algorithm>

#include "data/files/SecureWipe.h"

namespace vandor::utils {

namespace {

// Doubling in GF(2^8): a bit shifted out at the top is folded back in with 0x1B, so 0x80 gives
// 0x1B while 0x40 simply gives 0x80.
constexpr std::uint8_t Times2(std::uint8_t value) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(value) << 1) ^
                                     ((value & 0x80u) != 0 ? 0x1Bu : 0u));
}

// Shift-and-add multiplication with XOR as the addition. For b = 11 (binary 1011) the product is a
// ^ 2a ^ 8a.
constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b != 0) {
        if ((b & 1u) != 0) {
            product ^= a;
        }
        a = Times2(a);
        b = static_cast<std::uint8_t>(b >> 1);
    }
    return product;
}

constexpr std::uint8_t RotateLeft(std::uint8_t value, int shift) {
    return static_cast<std::uint8_t>((value << shift) | (value >> (8 - shift)));
}

// The substitution box from its definition (the multiplicative inverse in GF(2^8), then
// the affine map), so no table of magic numbers has to be typed in. Inverses come from
// the powers of the generator 3, which keeps the work small enough for any compiler.
constexpr std::array<std::uint8_t, 256> MakeSbox() {
    std::array<std::uint8_t, 256> power{};
    std::array<std::uint8_t, 256> logarithm{};
    std::uint8_t value = 1;
    // The 255 powers of 3 reach each nonzero byte once, which fills both tables. Multiplying by 3
    // is the value XOR its double.
    for (int exponent = 0; exponent < 255; ++exponent) {
        power[static_cast<std::size_t>(exponent)] = value;
        logarithm[value] = static_cast<std::uint8_t>(exponent);
        value = static_cast<std::uint8_t>(value ^ Times2(value));
    }
    std::array<std::uint8_t, 256> box{};
    for (std::size_t i = 0; i < box.size(); ++i) {
        // The inverse of 3^n is 3^(255 - n). The remainder matters for i = 1: its logarithm is 0,
        // and 255 must wrap to power[0] = 1 because power[255] is never filled. Zero has no
        // logarithm, so it is mapped to itself.
        const std::uint8_t inverse =
            i == 0 ? 0 : power[static_cast<std::size_t>((255 - logarithm[i]) % 255)];
        box[i] =
            static_cast<std::uint8_t>(inverse ^ RotateLeft(inverse, 1) ^ RotateLeft(inverse, 2) ^
                                      RotateLeft(inverse, 3) ^ RotateLeft(inverse, 4) ^ 0x63u);
    }
    return box;
}

// The box maps each byte to a different one, so this fills every entry of the inverse.
constexpr std::array<std::uint8_t, 256> MakeInverse(const std::array<std::uint8_t, 256>& box) {
    std::array<std::uint8_t, 256> inverse{};
    for (std::size_t i = 0; i < box.size(); ++i) {
        inverse[box[i]] = static_cast<std::uint8_t>(i);
    }
    return inverse;
}

constexpr std::array<std::uint8_t, 256> kSbox = MakeSbox();
constexpr std::array<std::uint8_t, 256> kInverseSbox = MakeInverse(kSbox);
// Spot checks of the computed box; a mistake in the arithmetic above stops the build.
static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xED && kSbox[0xFF] == 0x16);

void AddRoundKey(Aes256::Block& block, const std::uint8_t* key) {
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] ^= key[i];
    }
}

void SubBytes(Aes256::Block& block, const std::array<std::uint8_t, 256>& box) {
    for (std::uint8_t& byte : block) {
        byte = box[byte];
    }
}

// The block is column-major: byte (row r, column c) is at 4c + r.
void ShiftRows(Aes256::Block& block, bool inverse) {
    const Aes256::Block copy = block;
    for (std::size_t row = 1; row < 4; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            // Row r moves by r columns, so row 0 stays put. With row 1, encryption fills column 0
            // from column 1, and the inverse fills column 1 from column 0. Adding 4 first keeps
            // the unsigned difference from dropping below zero.
            const std::size_t from = inverse ? (column + 4 - row) % 4 : (column + row) % 4;
            block[4 * column + row] = copy[4 * from + row];
        }
    }
}

// Products by the column mix's constants, looked up rather than computed per byte.
struct ProductTable {
    std::array<std::uint8_t, 256> by{};
};

constexpr ProductTable MakeProducts(std::uint8_t factor) {
    ProductTable table;
    for (int value = 0; value < 256; ++value) {
        table.by[static_cast<std::size_t>(value)] =
            Multiply(static_cast<std::uint8_t>(value), factor);
    }
    return table;
}

constexpr ProductTable k2 = MakeProducts(2), k3 = MakeProducts(3), k9 = MakeProducts(9),
                       k11 = MakeProducts(11), k13 = MakeProducts(13), k14 = MakeProducts(14);

void MixColumns(Aes256::Block& block) {
    for (std::size_t column = 0; column < 4; ++column) {
        std::uint8_t* s = block.data() + 4 * column;
        // All four old bytes are needed for each new one, so they are saved before the column is
        // overwritten.
        const std::uint8_t s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3];
        s[0] = static_cast<std::uint8_t>(k2.by[s0] ^ k3.by[s1] ^ s2 ^ s3);
        s[1] = static_cast<std::uint8_t>(s0 ^ k2.by[s1] ^ k3.by[s2] ^ s3);
        s[2] = static_cast<std::uint8_t>(s0 ^ s1 ^ k2.by[s2] ^ k3.by[s3]);
        s[3] = static_cast<std::uint8_t>(k3.by[s0] ^ s1 ^ s2 ^ k2.by[s3]);
    }
}

// Undoes MixColumns: its factors 14, 11, 13 and 9 form the inverse of the matrix of 2, 3, 1 and 1.
void InverseMixColumns(Aes256::Block& block) {
    for (std::size_t column = 0; column < 4; ++column) {
        std::uint8_t* s = block.data() + 4 * column;
        const std::uint8_t s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3];
        s[0] = static_cast<std::uint8_t>(k14.by[s0] ^ k11.by[s1] ^ k13.by[s2] ^ k9.by[s3]);
        s[1] = static_cast<std::uint8_t>(k9.by[s0] ^ k14.by[s1] ^ k11.by[s2] ^ k13.by[s3]);
        s[2] = static_cast<std::uint8_t>(k13.by[s0] ^ k9.by[s1] ^ k14.by[s2] ^ k11.by[s3]);
        s[3] = static_cast<std::uint8_t>(k11.by[s0] ^ k13.by[s1] ^ k9.by[s2] ^ k14.by[s3]);
    }
}

}  // namespace

Aes256::Aes256(std::span<const std::uint8_t, kKeyBytes> key) {
    std::copy(key.begin(), key.end(), roundKeys_.begin());
    std::uint8_t roundConstant = 0x01;
    constexpr std::size_t kWords = kKeyBytes / 4;
    // The key itself supplies words 0 to 7; the loop derives words 8 to 59, each from the word
    // before it and the word eight places back.
    for (std::size_t word = kWords; word < roundKeys_.size() / 4; ++word) {
        std::array<std::uint8_t, 4> t{};
        std::copy_n(roundKeys_.begin() + static_cast<std::ptrdiff_t>(4 * (word - 1)), 4, t.begin());
        // Every eighth word is rotated by one byte, substituted and mixed with a round constant
        // that doubles each time, from 0x01 at word 8 to 0x40 at word 56. The words halfway
        // between are substituted only.
        if (word % kWords == 0) {
            t = {static_cast<std::uint8_t>(kSbox[t[1]] ^ roundConstant), kSbox[t[2]], kSbox[t[3]],
                 kSbox[t[0]]};
            roundConstant = Times2(roundConstant);
        } else if (word % kWords == 4) {
            for (std::uint8_t& byte : t) {
                byte = kSbox[byte];
            }
        }
        for (std::size_t i = 0; i < 4; ++i) {
            roundKeys_[4 * word + i] = roundKeys_[4 * (word - kWords) + i] ^ t[i];
        }
    }
}

Aes256::~Aes256() {
    // The first 32 bytes of the schedule are the key itself, so it must not stay in memory.
    SecureWipe(std::span<std::uint8_t>(roundKeys_));
}

void Aes256::EncryptBlock(Block& block) const {
    AddRoundKey(block, roundKeys_.data());
    for (std::size_t round = 1; round <= kRounds; ++round) {
        SubBytes(block, kSbox);
        ShiftRows(block, false);
        // The last round has no column mix, and DecryptBlock relies on that when it starts.
        if (round != kRounds) {
            MixColumns(block);
        }
        AddRoundKey(block, roundKeys_.data() + kBlockBytes * round);
    }
}

void Aes256::DecryptBlock(Block& block) const {
    AddRoundKey(block, roundKeys_.data() + kBlockBytes * kRounds);
    // The test reads the counter before decrementing it, so the body runs for rounds 13 to 0 and
    // the unsigned counter cannot wrap inside it.
    for (std::size_t round = kRounds; round-- > 0;) {
        ShiftRows(block, true);
        SubBytes(block, kInverseSbox);
        AddRoundKey(block, roundKeys_.data() + kBlockBytes * round);
        // Encryption mixes before it adds the round key, so the mix is undone after the key is
        // removed. Round key 0 was added before any mix, hence the exception.
        if (round != 0) {
            InverseMixColumns(block);
        }
    }
}

}  // namespace vandor::utils
