/*
 * Turns text into cipher bytes and back, with a key derived from a password and a salt. The
 * overloads that take a password derive a key and pass it to the overloads that take a key, so
 * callers with many files can derive once and reuse it. Text becomes UTF-16LE before encryption
 * and is converted back after decryption. Internal failures travel as CipherFailure and are caught
 * in the public methods, which log a warning and return an empty result. Key material and
 * temporary plain bytes are wiped after use.
 */
#include "data/files/EncryptionHelper.h"

#include <algorithm>
#include <array>

#include "data/files/Aes256.h"
#include "data/files/Pbkdf2.h"
#include "data/files/SecureWipe.h"
#include "data/files/TextEncoding.h"
#include "engine/core/Log.h"

namespace vandor::utils {

namespace {

constexpr unsigned kIterations = 1000;
constexpr std::size_t kBlock = Aes256::kBlockBytes;
// Shorter salts are refused, as the derivation's standard asks.
constexpr std::size_t kMinimumSaltBytes = 8;

// A failure with its description, for the warning.
struct CipherFailure {
    std::string description;
};

// Fills the key in place, so no second copy of it is made here. The password goes in as its raw
// bytes, while the salt is converted first.
void Derive(std::string_view password, std::string_view salt, CipherKey& key) {
    const std::vector<std::uint8_t> saltBytes = TextEncoding::ToUtf16Le(salt);
    // The length is measured after conversion, where an ordinary character takes two bytes: "abcd"
    // passes with eight bytes and "abc" fails with six.
    if (saltBytes.size() < kMinimumSaltBytes) {
        throw CipherFailure{"the salt is not at least eight bytes"};
    }
    const auto* passwordBytes = reinterpret_cast<const std::uint8_t*>(password.data());
    Pbkdf2::HmacSha1Derive(
        std::span(passwordBytes, password.size()), saltBytes, kIterations,
        std::span<std::uint8_t, CipherKey::kBytes>(key.Data(), CipherKey::kBytes));
}

// The view borrows the key's bytes, so the CipherKey must outlive it. Aes256 copies them in its
// constructor.
std::span<const std::uint8_t, Aes256::kKeyBytes> KeyOf(const CipherKey& key) {
    return std::span<const std::uint8_t, Aes256::kKeyBytes>(key.Key(), Aes256::kKeyBytes);
}

// The IV is the first bytes of the same derived stream again.
Aes256::Block IvOf(const CipherKey& key) {
    Aes256::Block iv{};
    std::copy_n(key.Iv(), iv.size(), iv.begin());
    return iv;
}

// KeyOf builds its view from a bare pointer, so the compiler cannot check the length there; this
// check does.
static_assert(CipherKey::kBytes == Aes256::kKeyBytes);

// Cipher-block chaining with PKCS#7 padding: every text gains 1 to 16 padding bytes.
std::vector<std::uint8_t> EncryptChained(std::span<const std::uint8_t> plain,
                                         const CipherKey& derived) {
    const Aes256 cipher(KeyOf(derived));
    // A text that already fills its blocks gets a whole extra block: 10 bytes get 6 of padding, 16
    // get 16. Decryption can then count on padding being present.
    const std::size_t padding = kBlock - plain.size() % kBlock;
    std::vector<std::uint8_t> output(plain.size() + padding);
    std::copy(plain.begin(), plain.end(), output.begin());
    std::fill(output.begin() + static_cast<std::ptrdiff_t>(plain.size()), output.end(),
              static_cast<std::uint8_t>(padding));
    // Holds the IV at first and the previous cipher block afterwards. Each plain block is XORed
    // into it and the result encrypted in place, so it is ready for the next round.
    Aes256::Block chain = IvOf(derived);
    for (std::size_t offset = 0; offset < output.size(); offset += kBlock) {
        for (std::size_t i = 0; i < kBlock; ++i) {
            chain[i] ^= output[offset + i];
        }
        cipher.EncryptBlock(chain);
        std::copy(chain.begin(), chain.end(), output.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return output;
}

std::vector<std::uint8_t> DecryptChained(std::span<const std::uint8_t> input,
                                         const CipherKey& derived) {
    // Encryption yields at least one block, so empty input cannot be its output. Refusing it also
    // guarantees that output.back() below has a byte to read.
    if (input.empty() || input.size() % kBlock != 0) {
        throw CipherFailure{"the data is not whole cipher blocks"};
    }
    const Aes256 cipher(KeyOf(derived));
    std::vector<std::uint8_t> output(input.size());
    Aes256::Block previous = IvOf(derived);
    for (std::size_t offset = 0; offset < input.size(); offset += kBlock) {
        Aes256::Block block{};
        std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(offset), kBlock, block.begin());
        // DecryptBlock overwrites the block, but the next one must be XORed with these cipher
        // bytes, so they are kept.
        const Aes256::Block encrypted = block;
        cipher.DecryptBlock(block);
        for (std::size_t i = 0; i < kBlock; ++i) {
            output[offset + i] = block[i] ^ previous[i];
        }
        previous = encrypted;
    }
    // The last byte gives the padding length, and that many final bytes must all hold the same
    // value. An ending of 3, 3, 3 passes and 2, 3, 3 does not. The range check comes first and
    // keeps the loop inside the output.
    const std::uint8_t padding = output.back();
    bool valid = padding >= 1 && padding <= kBlock;
    for (std::size_t i = 0; valid && i < padding; ++i) {
        valid = output[output.size() - 1 - i] == padding;
    }
    if (!valid) {
        // The buffer already holds decrypted bytes, so it is wiped before the throw releases it.
        SecureWipe(std::span<std::uint8_t>(output));
        throw CipherFailure{"the padding is invalid"};
    }
    output.resize(output.size() - padding);
    return output;
}

std::vector<std::uint8_t> RunCipher(std::span<const std::uint8_t> input, const CipherKey& key,
                                    bool encrypt) {
    return encrypt ? EncryptChained(input, key) : DecryptChained(input, key);
}

}  // namespace

CipherKey::~CipherKey() {
    SecureWipe(std::span<std::uint8_t>(bytes_));
}

// Moving an array only copies it, so the source is wiped to leave a single live copy of the key.
CipherKey::CipherKey(CipherKey&& other) noexcept : bytes_(other.bytes_) {
    SecureWipe(std::span<std::uint8_t>(other.bytes_));
}

std::optional<CipherKey> EncryptionHelper::DeriveKey(std::string_view password,
                                                     std::string_view salt) {
    CipherKey key;
    try {
        Derive(password, salt, key);
    } catch (const CipherFailure& failure) {
        engine::Log::Warning("Cannot derive the file key: {}", failure.description);
        return std::nullopt;
    }
    // CipherKey cannot be copied, so this moves it into the result, which also wipes the local
    // one.
    return key;
}

std::optional<std::vector<std::uint8_t>> EncryptionHelper::Encrypt(std::string_view dataToEncrypt,
                                                                   std::string_view password,
                                                                   std::string_view salt) {
    CipherKey key;
    try {
        Derive(password, salt, key);
    } catch (const CipherFailure& failure) {
        engine::Log::Warning("Cannot encrypt: {}", failure.description);
        return std::nullopt;
    }
    return Encrypt(dataToEncrypt, key);
}

std::optional<std::vector<std::uint8_t>> EncryptionHelper::Encrypt(std::string_view dataToEncrypt,
                                                                   const CipherKey& key) {
    std::vector<std::uint8_t> plain = TextEncoding::ToUtf16Le(dataToEncrypt);
    try {
        // The result is held in a variable so that the plain bytes can be wiped before returning.
        auto cipher = RunCipher(plain, key, true);
        SecureWipe(std::span<std::uint8_t>(plain));
        return cipher;
    } catch (const CipherFailure& failure) {
        SecureWipe(std::span<std::uint8_t>(plain));
        engine::Log::Warning("Cannot encrypt: {}", failure.description);
        return std::nullopt;
    }
}

std::string EncryptionHelper::Decrypt(std::span<const std::uint8_t> dataToDecrypt,
                                      std::string_view password, std::string_view salt) {
    CipherKey key;
    try {
        Derive(password, salt, key);
    } catch (const CipherFailure& failure) {
        engine::Log::Warning("Cannot decrypt: {}", failure.description);
        return {};
    }
    return Decrypt(dataToDecrypt, key);
}

std::string EncryptionHelper::Decrypt(std::span<const std::uint8_t> dataToDecrypt,
                                      const CipherKey& key) {
    try {
        std::vector<std::uint8_t> plain = RunCipher(dataToDecrypt, key, false);
        std::string text = TextEncoding::FromUtf16Le(plain);
        // Only the intermediate UTF-16 bytes are wiped; the returned text is the caller's to look
        // after.
        SecureWipe(std::span<std::uint8_t>(plain));
        return text;
    } catch (const CipherFailure& failure) {
        engine::Log::Warning("Cannot decrypt: {}", failure.description);
        return {};
    }
}

}  // namespace vandor::utils
