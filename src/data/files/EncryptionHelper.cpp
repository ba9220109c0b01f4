#include "data/files/EncryptionHelper.h"

#include <array>
#include <climits>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include "data/files/TextEncoding.h"
#include "engine/core/Log.h"

namespace vandor::utils {

namespace {

constexpr int kIterations = 1000;
constexpr std::size_t kIvBytes = 16;
// Shorter salts are refused, as the derivation's standard asks.
constexpr std::size_t kMinimumSaltBytes = 8;

// A failure with its description, for the warning.
struct CipherFailure {
    std::string description;
};

std::string OpenSslReason(const char* what) {
    std::string reason = what;
    if (const unsigned long code = ERR_get_error(); code != 0) {
        std::array<char, 256> text{};
        ERR_error_string_n(code, text.data(), text.size());
        reason += std::string(" (") + text.data() + ")";
    }
    ERR_clear_error();
    return reason;
}

void Derive(std::string_view password, std::string_view salt, CipherKey& key) {
    const std::vector<std::uint8_t> saltBytes = TextEncoding::ToUtf16Le(salt);
    if (saltBytes.size() < kMinimumSaltBytes) {
        throw CipherFailure{"the salt is not at least eight bytes"};
    }
    if (password.size() > INT_MAX || saltBytes.size() > INT_MAX) {
        throw CipherFailure{"the password or salt is too long"};
    }
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), saltBytes.data(),
                          static_cast<int>(saltBytes.size()), kIterations, EVP_sha1(),
                          static_cast<int>(CipherKey::kBytes), key.Data()) != 1) {
        throw CipherFailure{OpenSslReason("the key derivation failed")};
    }
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// One pass of the cipher over `input`; EVP_CIPHER_CTX_free clears the context's key schedule.
std::vector<std::uint8_t> RunCipher(std::span<const std::uint8_t> input, const CipherKey& derived,
                                    bool encrypt) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        throw CipherFailure{OpenSslReason("no cipher context")};
    }
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, derived.Key(), derived.Iv(),
                          encrypt ? 1 : 0) != 1) {
        throw CipherFailure{OpenSslReason("the cipher refused its key")};
    }
    if (input.size() > static_cast<std::size_t>(INT_MAX) - 32) {
        throw CipherFailure{"the data is too long"};
    }
    std::vector<std::uint8_t> output(input.size() + 32);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1) {
        throw CipherFailure{OpenSslReason("the cipher failed")};
    }
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1) {
        OPENSSL_cleanse(output.data(), output.size());
        throw CipherFailure{
            OpenSslReason(encrypt ? "the last block failed" : "the padding is invalid")};
    }
    output.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return output;
}

static_assert(kIvBytes <= CipherKey::kBytes);

}  // namespace

CipherKey::~CipherKey() {
    OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

CipherKey::CipherKey(CipherKey&& other) noexcept : bytes_(other.bytes_) {
    OPENSSL_cleanse(other.bytes_.data(), other.bytes_.size());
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
        auto cipher = RunCipher(plain, key, true);
        OPENSSL_cleanse(plain.data(), plain.size());
        return cipher;
    } catch (const CipherFailure& failure) {
        OPENSSL_cleanse(plain.data(), plain.size());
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
        OPENSSL_cleanse(plain.data(), plain.size());
        return text;
    } catch (const CipherFailure& failure) {
        engine::Log::Warning("Cannot decrypt: {}", failure.description);
        return {};
    }
}

}  // namespace vandor::utils
