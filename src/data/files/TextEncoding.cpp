/*
 * Converts text between UTF-8 and UTF-16LE, going through single code points. NextCodePoint reads
 * and checks UTF-8, and AppendUtf8 and AppendUnit write the two forms. Malformed input never stops
 * a conversion: U+FFFD takes its place.
 */
#include "data/files/TextEncoding.h"

namespace vandor::utils {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point starting at `at`, advancing past it; a malformed sequence (overlong, a
// surrogate, beyond U+10FFFF, cut short) is U+FFFD and consumes only its first byte.
char32_t NextCodePoint(std::span<const std::uint8_t> bytes, std::size_t& at) {
    const std::uint8_t lead = bytes[at];
    ++at;
    if (lead < 0x80) {
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value that needs this many bytes; anything below it is an overlong form.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1;
        value = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return kReplacement;
    }
    // at has passed the lead byte and is at most the size, so the subtraction cannot wrap.
    if (bytes.size() - at < length) {
        return kReplacement;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (!IsContinuation(bytes[at + i])) {
            return kReplacement;
        }
        value = (value << 6) | (bytes[at + i] & 0x3Fu);
    }
    // C0 80 decodes to 0, below the minimum 0x80, so it is rejected; the 80 left over then gives a
    // second U+FFFD.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kReplacement;
    }
    // Only a valid sequence moves past its continuation bytes. After a failure the next byte is
    // read afresh, so E2 41 gives U+FFFD and then "A".
    at += length;
    return value;
}

// Does not check the value: callers must pass a code point that is no surrogate and at most
// U+10FFFF.
void AppendUtf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (value >> 6)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (value >> 12)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (value >> 18)));
        out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

// Low byte first: U+20AC is stored as AC 20.
void AppendUnit(std::vector<std::uint8_t>& out, char32_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string TextEncoding::FromUtf8Bytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        AppendUtf8(text, NextCodePoint(bytes, at));
    }
    return text;
}

// Copies the bytes without checking them, unlike FromUtf8Bytes.
std::vector<std::uint8_t> TextEncoding::ToUtf8Bytes(std::string_view text) {
    const auto bytes = AsBytes(text);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> TextEncoding::ToUtf16Le(std::string_view text) {
    const auto bytes = AsBytes(text);
    std::vector<std::uint8_t> out;
    // Enough for any input: one byte yields at most one two-byte unit, and a four-byte sequence
    // yields two units.
    out.reserve(bytes.size() * 2);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const char32_t value = NextCodePoint(bytes, at);
        if (value < 0x10000) {
            AppendUnit(out, value);
        } else {
            // Splits the value into a surrogate pair: U+1F600 has offset 0xF600, whose upper bits
            // 0x3D give D83D and lower ten bits 0x200 give DE00.
            const char32_t offset = value - 0x10000;
            AppendUnit(out, 0xD800 + (offset >> 10));
            AppendUnit(out, 0xDC00 + (offset & 0x3FF));
        }
    }
    return out;
}

std::string TextEncoding::FromUtf16Le(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t i) -> char32_t {
        return static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char32_t next = unitAt(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                // Skips the low half of the pair, which the loop would otherwise read as a lone
                // surrogate.
                ++i;
                continue;
            }
        }
        // A surrogate that reaches this point has no partner and is replaced.
        AppendUtf8(text, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    // An odd last byte is half a unit; it is marked with U+FFFD, not silently dropped.
    if (bytes.size() % 2 != 0) {
        AppendUtf8(text, kReplacement);
    }
    return text;
}

}  // namespace vandor::utils
