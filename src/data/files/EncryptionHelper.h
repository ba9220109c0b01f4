#pragma once

// The cipher of protected files: AES-256-CBC with PKCS#7 padding, key and IV derived with
// PBKDF2-HMAC-SHA1 (1000 rounds) from the UTF-8 password and the UTF-16LE salt; the IV is
// the first 16 bytes of the key. The plain bytes are the content as UTF-16LE.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vandor::utils {

// The key and IV of one password and salt, derived once for many files (the derivation is
// slow by design). The bytes are wiped when it goes.
class CipherKey {
  public:
    static constexpr std::size_t kBytes = 32;
    CipherKey() = default;
    ~CipherKey();
    CipherKey(const CipherKey&) = delete;
    CipherKey& operator=(const CipherKey&) = delete;
    CipherKey(CipherKey&& other) noexcept;
    CipherKey& operator=(CipherKey&&) = delete;

    const std::uint8_t* Key() const { return bytes_.data(); }
    // The IV is the first bytes of the key.
    const std::uint8_t* Iv() const { return bytes_.data(); }
    std::uint8_t* Data() { return bytes_.data(); }

  private:
    std::array<std::uint8_t, kBytes> bytes_{};
};

class EncryptionHelper {
  public:
    EncryptionHelper() = delete;

    // Nothing, with a warning, when the derivation refuses the inputs (a short salt).
    static std::optional<CipherKey> DeriveKey(std::string_view password, std::string_view salt);

    // Cipher bytes of the UTF-8 text; nothing, with a warning, when the derivation refuses
    // the inputs (a salt shorter than 8 bytes) or the cipher fails.
    static std::optional<std::vector<std::uint8_t>> Encrypt(std::string_view dataToEncrypt,
                                                            std::string_view password,
                                                            std::string_view salt);
    // The UTF-8 text of the plain bytes; the empty text, with a warning, on any failure
    // (wrong password, damaged bytes, a short salt).
    static std::string Decrypt(std::span<const std::uint8_t> dataToDecrypt,
                               std::string_view password, std::string_view salt);
    // The same with a key derived before.
    static std::optional<std::vector<std::uint8_t>> Encrypt(std::string_view dataToEncrypt,
                                                            const CipherKey& key);
    static std::string Decrypt(std::span<const std::uint8_t> dataToDecrypt, const CipherKey& key);
};

}  // namespace vandor::utils
