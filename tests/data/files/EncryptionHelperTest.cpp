/*
 * Checks the encryption of text under a password and salt, and the Base64 coding used to store the
 * result. Text is turned into UTF-16LE and enciphered with AES-256-CBC under a key derived by
 * PBKDF2; callers may pass the password each time or derive the key once and reuse it. A vector
 * made with openssl pins the format, so files already stored stay readable. Refused encryption or
 * key derivation gives no value, whereas failed decryption gives the empty text, and a warning
 * goes to the log.
 */
#include "data/files/EncryptionHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/files/Base64.h"
#include "engine/core/Log.h"

namespace vandor::utils {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Computed apart from this code with the openssl tool:
//   SALT=$(printf 'saltsalt' | iconv -t UTF-16LE | xxd -p | tr -d '\n')
//   KEY=$(openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt pass:hunter2
//         -kdfopt hexsalt:$SALT -kdfopt iter:1000 PBKDF2 | tr -d ':')   (one line)
//   printf '{"name":"Xin chào"}' | iconv -f UTF-8 -t UTF-16LE |
//         openssl enc -aes-256-cbc -K $KEY -iv ${KEY:0:32} -base64 -A
// (KEY = 9CFDAD0744DF5C38D61019353FED31B25A8809D016F3573714149BA16B037A33, the same as
// Python's hashlib.pbkdf2_hmac('sha1', b'hunter2', 'saltsalt'.encode('utf-16-le'), 1000, 32).)
constexpr const char* kKnownPlain = "{\"name\":\"Xin chào\"}";
// The 19 characters take 38 bytes as UTF-16, padded to 48, which is 64 Base64 characters with no
// "=" at the end.
constexpr const char* kKnownBase64 =
    "qnOCWll1++c96QTx50AmiAZRWRT8rv2wk08EKmVattSmr0aAPxtL2PXFYvWDFJy7";

// Comparing cipher text is possible because the start vector is the first 16 bytes of the key, not
// a random value: equal text, password and salt give equal bytes.
TEST(EncryptionHelper, MatchesTheVectorMadeWithTheOpensslTool) {
    const auto cipher = EncryptionHelper::Encrypt(kKnownPlain, "hunter2", "saltsalt");
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(Base64::Encode(*cipher), kKnownBase64);

    const auto stored = Base64::Decode(kKnownBase64);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(EncryptionHelper::Decrypt(*stored, "hunter2", "saltsalt"), kKnownPlain);
}

TEST(EncryptionHelper, AKeyDerivedOnceReadsAndWritesTheSameFilesAsThePassword) {
    auto key = EncryptionHelper::DeriveKey("hunter2", "saltsalt");
    ASSERT_TRUE(key.has_value());
    const auto cipher = EncryptionHelper::Encrypt(kKnownPlain, *key);
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(Base64::Encode(*cipher), kKnownBase64);
    EXPECT_EQ(EncryptionHelper::Decrypt(*Base64::Decode(kKnownBase64), *key), kKnownPlain);
    // A moved key keeps its bytes.
    const CipherKey moved = std::move(*key);
    // Reads through the new owner only; the optional's key has been moved from and is not used
    // again.
    EXPECT_EQ(EncryptionHelper::Decrypt(*cipher, moved), kKnownPlain);

    const LogCapture log;
    EXPECT_FALSE(EncryptionHelper::DeriveKey("hunter2", "abc"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "salt"));
}

TEST(EncryptionHelper, RoundTripsTextBeyondTheBasicPlane) {
    // The piano emoji lies outside the basic plane and takes two UTF-16 units. The 4096 letters
    // make 8192 bytes, already a whole number of blocks, so padding has to add a full block there.
    const std::vector<std::string> texts = {"", "x", "Tiếng Việt 🎹 \"quoted\"\n",
                                            std::string(4096, 'a')};
    for (const std::string& text : texts) {
        const auto cipher = EncryptionHelper::Encrypt(text, "pässword", "Keyfall salt");
        ASSERT_TRUE(cipher.has_value());
        // UTF-16 plain bytes padded to whole blocks.
        EXPECT_EQ(cipher->size() % 16, 0u);
        // Even the empty text gets a padding block, so its cipher is never empty.
        EXPECT_GT(cipher->size(), 0u);
        EXPECT_EQ(EncryptionHelper::Decrypt(*cipher, "pässword", "Keyfall salt"), text);
    }
}

TEST(EncryptionHelper, ASaltShorterThanEightBytesIsRefused) {
    LogCapture log;
    // "abc" is 6 bytes as UTF-16; the empty salt, 0.
    EXPECT_FALSE(EncryptionHelper::Encrypt("x", "pw", "abc").has_value());
    EXPECT_FALSE(EncryptionHelper::Encrypt("x", "pw", "").has_value());
    EXPECT_EQ(log.Count("salt is not at least eight bytes"), 2u);
    // Four characters are exactly eight bytes as UTF-16, the shortest salt accepted.
    const auto cipher = EncryptionHelper::Encrypt("x", "pw", "abcd");
    ASSERT_TRUE(cipher.has_value());
    // The limit holds for reading as well, where refusal shows as the empty text.
    EXPECT_EQ(EncryptionHelper::Decrypt(*cipher, "pw", "abc"), "");
}

TEST(EncryptionHelper, AWrongPasswordOrDamagedBytesGiveTheEmptyTextAndAWarning) {
    const auto cipher = EncryptionHelper::Encrypt("some content here", "right", "saltsalt");
    ASSERT_TRUE(cipher.has_value());
    LogCapture log;
    EXPECT_EQ(EncryptionHelper::Decrypt(*cipher, "wrong", "saltsalt"), "");
    EXPECT_EQ(EncryptionHelper::Decrypt(*cipher, "right", "other salt"), "");
    // One byte less leaves a length that is no multiple of 16, so it cannot be whole blocks.
    std::vector<std::uint8_t> cut(cipher->begin(), cipher->end() - 1);
    EXPECT_EQ(EncryptionHelper::Decrypt(cut, "right", "saltsalt"), "");
    EXPECT_EQ(EncryptionHelper::Decrypt({}, "right", "saltsalt"), "");
    // One warning for each of the four failed calls above: wrong password, wrong salt, cut bytes
    // and no bytes.
    EXPECT_EQ(log.Count("Cannot decrypt"), 4u);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, LogLevel::Warning);
        EXPECT_EQ(line.text.find("right"), std::string::npos) << "a password was logged";
    }
}

TEST(Base64, EncodesAndDecodesWithPadding) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The lengths 1 to 5 cover each kind of padding, and the last two rows reach the final
    // characters of the alphabet. For FB FF the six-bit groups are 62, 63 and 60, the last filled
    // up with two zero bits, giving "+/8=".
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="},
                          {"\xff\xfe", "//4="},
                          {"\xfb\xff", "+/8="}};
    for (const auto& [bytes, text] : cases) {
        const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
        EXPECT_EQ(Base64::Encode(raw), text);
        EXPECT_EQ(Base64::Decode(text), raw) << text;
    }
    // Line breaks are skipped, wherever they fall, so wrapped text decodes too.
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYmE=\n"),
              (std::vector<std::uint8_t>{'f', 'o', 'o', 'b', 'a'}));
}

// "Zh==" has a valid shape but is refused because h leaves a set bit among the four unused ones;
// otherwise it would decode to the same byte as "Zg==". "Zg==Zg==" carries data after its padding.
TEST(Base64, RefusesTextOutsideTheAlphabetOrOfAWrongShape) {
    for (const char* text : {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zg==Zg==", "Zh==", "=Zg="}) {
        EXPECT_FALSE(Base64::Decode(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace vandor::utils
