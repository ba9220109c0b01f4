/*
 * Converts bytes to Base64 text and back. Encoding packs three bytes into 24 bits and cuts them
 * into four 6-bit symbols; decoding drops whitespace, checks length and padding, then reverses
 * this through a table built from the same alphabet. Empty input gives empty output in both
 * directions.
 */
#include "data/files/Base64.h"

#include <array>

namespace vandor::utils {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xFF;

// Inverts the alphabet: 'A' gives 0 and '/' gives 63. The marker 0xFF cannot clash with a value,
// as those end at 63.
constexpr std::array<std::uint8_t, 256> MakeValues() {
    std::array<std::uint8_t, 256> values{};
    values.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    }
    return values;
}

constexpr std::array<std::uint8_t, 256> kValues = MakeValues();

bool IsSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t group =
            (std::uint32_t{bytes[at]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
        text.push_back(kAlphabet[(group >> 18) & 0x3F]);
        text.push_back(kAlphabet[(group >> 12) & 0x3F]);
        text.push_back(kAlphabet[(group >> 6) & 0x3F]);
        text.push_back(kAlphabet[group & 0x3F]);
    }
    const std::size_t left = bytes.size() - at;
    // One or two bytes remain, and the missing ones count as zero bits. The single byte 0x4D gives
    // symbols 19 and 16, so the text is "TQ==".
    if (left > 0) {
        std::uint32_t group = std::uint32_t{bytes[at]} << 16;
        if (left == 2) {
            group |= std::uint32_t{bytes[at + 1]} << 8;
        }
        text.push_back(kAlphabet[(group >> 18) & 0x3F]);
        text.push_back(kAlphabet[(group >> 12) & 0x3F]);
        text.push_back(left == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        text.push_back('=');
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    std::string symbols;
    symbols.reserve(text.size());
    for (char c : text) {
        if (!IsSkipped(c)) {
            symbols.push_back(c);
        }
    }
    // Checked after whitespace is gone, so line breaks do not count towards the length.
    if (symbols.size() % 4 != 0) {
        return std::nullopt;
    }
    // At most two padding signs are taken off the end. Any other '=' stays in the data and is
    // refused below, since it is not in the alphabet. With a length divisible by four, the last
    // group can therefore never hold a single symbol.
    std::size_t padding = 0;
    while (padding < 2 && padding < symbols.size() &&
           symbols[symbols.size() - 1 - padding] == '=') {
        ++padding;
    }
    const std::size_t data = symbols.size() - padding;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(symbols.size() / 4 * 3);
    std::uint32_t group = 0;
    std::size_t inGroup = 0;
    for (std::size_t i = 0; i < data; ++i) {
        const std::uint8_t value = kValues[static_cast<unsigned char>(symbols[i])];
        if (value == kNotInAlphabet) {
            return std::nullopt;
        }
        group = (group << 6) | value;
        if (++inGroup == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            inGroup = 0;
        }
    }
    // The last group: 3 symbols give 2 bytes, 2 give 1; the unused bits must be zero.
    if (inGroup == 3) {
        // Three symbols carry 18 bits for 16 bits of data. Refusing nonzero spare bits leaves one
        // accepted spelling for each byte sequence, apart from whitespace.
        if ((group & 0x3) != 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(group >> 10));
        bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    } else if (inGroup == 2) {
        if ((group & 0xF) != 0) {
            return std::nullopt;
        }
        // Two symbols carry 12 bits; the upper eight are the byte.
        bytes.push_back(static_cast<std::uint8_t>(group >> 4));
    }
    return bytes;
}

}  // namespace vandor::utils
