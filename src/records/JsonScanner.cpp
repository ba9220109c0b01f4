/*
 * Reads JSON tokens from a text with one cursor, pos_, that moves only forward. A reader expects
 * the cursor on its token's first byte and, on success, leaves it just past the last; on failure
 * it returns false, with the cursor where reading stopped. Strings go through Escape, Hex4 and
 * Utf8Tail, numbers through Digits, and SkipValue combines them all to check a whole value that is
 * not stored. SkipValue and SkipKey skip white space themselves; the token readers do not, so a
 * caller does that between tokens.
 */
#include "records/JsonScanner.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "records/ReadDouble.h"

namespace vandor::keyfall {

namespace {

// The size of the code picks one to four bytes: the lead byte carries the top bits and each later
// byte six more, so 0x20AC gives E2 82 AC. Surrogates are not checked here, as Escape refuses or
// joins them first.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

// Takes effect only at the very start; anywhere else these three bytes are ordinary text.
void JsonScanner::SkipByteOrderMark() {
    if (pos_ == 0 && text_.substr(0, 3) == "\xEF\xBB\xBF") {
        pos_ = 3;
    }
}

// The result is false in every case, so a reader can end with "return Fail(...)" or "test ||
// Fail(...)". An outer reader may fail again on the way up without hiding the inner, more exact
// reason.
bool JsonScanner::Fail(const char* what) {
    if (error_.empty()) {
        error_ = std::string(what) + " at byte " + std::to_string(pos_);
    }
    return false;
}

// The byte after the word is not looked at: in [truex] the word passes here and SkipValue then
// refuses the x.
bool JsonScanner::ReadLiteral(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) {
        return Fail("invalid literal");
    }
    pos_ += word.size();
    return true;
}

// A lone '-' counts as a start; ReadNumber then refuses it.
bool JsonScanner::StartsNumber() const {
    const int c = Peek();
    return c == '-' || (c >= '0' && c <= '9');
}

// False when there is no digit at all, which makes "1." and "1e" invalid. The caller records the
// reason.
bool JsonScanner::Digits() {
    const std::size_t start = pos_;
    while (Peek() >= '0' && Peek() <= '9') {
        ++pos_;
    }
    return pos_ > start;
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?; an integer that fits 64 bits stays whole,
// anything else is the nearest double, and a number beyond double range is an error, as in
// the object form's parser.
bool JsonScanner::ReadNumber(JsonNumber& number) {
    const std::size_t start = pos_;
    const bool negative = Consume('-');
    // Up to 18 digits are read on the way, as no 18-digit number overflows 64 bits; most of
    // a bundle's numbers are short integers.
    constexpr std::size_t kSafeDigits = 18;
    const std::size_t integerStart = pos_;
    // With 20 digits or more this may wrap, which unsigned arithmetic allows; the sum is used for
    // 18 digits at most.
    std::uint64_t integer = 0;
    // A zero ends the integer part: of 01 only the 0 is read, and the 1 stays as the next byte.
    if (Consume('0')) {
        // no leading zeros
    } else if (Peek() >= '1' && Peek() <= '9') {
        while (Peek() >= '0' && Peek() <= '9') {
            integer = integer * 10 + static_cast<std::uint64_t>(text_[pos_] - '0');
            ++pos_;
        }
    } else {
        return Fail("invalid number");
    }
    const std::size_t integerDigits = pos_ - integerStart;
    bool whole = true;
    if (Consume('.')) {
        whole = false;
        if (!Digits()) {
            return Fail("invalid number");
        }
    }
    if (Peek() == 'e' || Peek() == 'E') {
        ++pos_;
        whole = false;
        if (!Consume('+')) {
            Consume('-');
        }
        if (!Digits()) {
            return Fail("invalid number");
        }
    }
    if (whole && integerDigits <= kSafeDigits) {
        if (negative) {
            number.kind = JsonNumber::Kind::Signed;
            number.whole = -static_cast<std::int64_t>(integer);
        } else {
            number.kind = JsonNumber::Kind::Unsigned;
            number.positive = integer;
        }
        return true;
    }
    // The range starts at the sign, which from_chars needs to read a negative number.
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    // A longer integer may still fit: 9223372036854775808 is kept as Unsigned, while
    // 18446744073709551616, which is 2^64, fails in from_chars and goes on as a double.
    if (whole) {
        if (negative) {
            if (std::from_chars(first, last, number.whole).ec == std::errc()) {
                number.kind = JsonNumber::Kind::Signed;
                return true;
            }
        } else if (std::from_chars(first, last, number.positive).ec == std::errc()) {
            number.kind = JsonNumber::Kind::Unsigned;
            return true;
        }
    }
    number.kind = JsonNumber::Kind::Real;
    if (!ReadDouble(first, last, number.real)) {
        // Out of range: take what strtod makes of it (zero, a subnormal or infinity).
        number.real = std::strtod(std::string(first, last).c_str(), nullptr);
    }
    // 1e400 becomes infinity and is refused; 1e-400 becomes zero and is accepted.
    return std::isfinite(number.real) || Fail("number overflow");
}

// Each digit shifts the earlier ones up four bits: 00e9 gives 0xE9. A short text or a wrong digit
// returns false without a reason, which Escape supplies.
bool JsonScanner::Hex4(std::uint32_t& unit) {
    if (pos_ + 4 > text_.size()) {
        return false;
    }
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = text_[pos_++];
        unit <<= 4;
        if (c >= '0' && c <= '9') {
            unit |= static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            unit |= static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            unit |= static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return false;
        }
    }
    return true;
}

// Starts just after the backslash. At the end of the text Peek gives -1, which matches no case, so
// a cut escape is an invalid one.
bool JsonScanner::Escape(std::string& out) {
    const int c = Peek();
    ++pos_;
    switch (c) {
        case '"':
        case '\\':
        case '/':
            out.push_back(static_cast<char>(c));
            return true;
        case 'b':
            out.push_back('\b');
            return true;
        case 'f':
            out.push_back('\f');
            return true;
        case 'n':
            out.push_back('\n');
            return true;
        case 'r':
            out.push_back('\r');
            return true;
        case 't':
            out.push_back('\t');
            return true;
        case 'u':
            break;
        default:
            return Fail("invalid escape");
    }
    std::uint32_t unit = 0;
    if (!Hex4(unit)) {
        return Fail("invalid \\u escape");
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return Fail("lone low surrogate");
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        std::uint32_t low = 0;
        if (!Consume('\\') || !Consume('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
            return Fail("surrogate without its pair");
        }
        // Each half carries ten bits. For D83D DE00, 0x3D << 10 is 0xF400; adding 0x200 and
        // 0x10000 gives 0x1F600.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, unit);
    return true;
}

// One well-formed UTF-8 sequence after its lead byte (no overlong forms, no surrogates).
bool JsonScanner::Utf8Tail(int lead) {
    // The bounds are narrowed for the first byte only: after E0 a byte below A0 would be overlong,
    // after ED one above 9F a surrogate, and after F4 one above 8F would pass 0x10FFFF.
    int count = 0;
    int low = 0x80;
    int high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
    } else if (lead == 0xE0) {
        count = 2;
        low = 0xA0;
    } else if (lead == 0xED) {
        count = 2;
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        count = 2;
    } else if (lead == 0xF0) {
        count = 3;
        low = 0x90;
    } else if (lead == 0xF4) {
        count = 3;
        high = 0x8F;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        count = 3;
    } else {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int c = Peek();
        // The end of the text is -1, below any bound, so a cut sequence fails too.
        if (c < low || c > high) {
            return false;
        }
        ++pos_;
        low = 0x80;
        high = 0xBF;
    }
    return true;
}

// Plain ASCII is copied in whole runs; a quote, a backslash, a control byte or a non-ASCII byte
// ends the run and is handled by itself.
bool JsonScanner::ReadString(std::string& out) {
    ++pos_;  // '"'
    out.clear();
    for (;;) {
        const std::size_t run = pos_;
        while (pos_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) {
                break;
            }
            ++pos_;
        }
        out.append(text_.data() + run, pos_ - run);
        const int c = Peek();
        if (c == '"') {
            ++pos_;
            return true;
        }
        if (c == '\\') {
            ++pos_;
            if (!Escape(out)) {
                return false;
            }
        } else if (c >= 0x80) {
            const std::size_t start = pos_++;
            if (!Utf8Tail(c)) {
                return Fail("invalid UTF-8 in a string");
            }
            out.append(text_.data() + start, pos_ - start);
        } else {
            return Fail(c < 0 ? "unterminated string" : "control character in a string");
        }
    }
}

// Looks ahead with its own index and moves pos_ only once the closing quote is found. A key with
// an escape or a non-ASCII byte is therefore read again from its opening quote by ReadString, and
// then the view points into scratch.
bool JsonScanner::ReadKey(std::string_view& key, std::string& scratch) {
    const std::size_t start = pos_ + 1;  // after '"'
    std::size_t end = start;
    while (end < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[end]);
        if (c == '"') {
            key = text_.substr(start, end - start);
            pos_ = end + 1;
            return true;
        }
        if (c == '\\' || c < 0x20 || c >= 0x80) {
            break;
        }
        ++end;
    }
    if (!ReadString(scratch)) {
        return false;
    }
    key = scratch;
    return true;
}

// In {"a":[1,2]} the stack holds '}', then '}' and ']'. The comma after 1 needs no key because ']'
// is on top; the two closing brackets empty the stack, which ends the value. In [1,] the comma
// asks for another value, so the ']' is refused.
bool JsonScanner::SkipValue() {
    std::vector<char> open;  // the closing bracket of each open container
    for (;;) {
        SkipSpace();
        const int c = Peek();
        if (c == '{' || c == '[') {
            ++pos_;
            SkipSpace();
            const char close = c == '{' ? '}' : ']';
            if (!Consume(close)) {
                open.push_back(close);
                if (close == '}' && !SkipKey()) {
                    return false;
                }
                continue;  // the first value inside
            }
        } else if (!SkipScalar()) {
            return false;
        }
        // A value has ended: close what it ends, or go on to the next value.
        for (;;) {
            if (open.empty()) {
                return true;
            }
            SkipSpace();
            if (Consume(',')) {
                if (open.back() == '}' && !SkipKey()) {
                    return false;
                }
                break;
            }
            if (!Consume(open.back())) {
                return Fail("expected ',' or a closing bracket");
            }
            open.pop_back();
        }
    }
}

// When ReadKey fails it has recorded its own reason, and the Fail here leaves that in place.
bool JsonScanner::SkipKey() {
    SkipSpace();
    std::string_view key;
    std::string ignored;
    if (Peek() != '"' || !ReadKey(key, ignored)) {
        return Fail("expected a key");
    }
    SkipSpace();
    return Consume(':') || Fail("expected ':'");
}

// A skipped number must be in range as well, so 1e400 makes even an unwanted value fail.
bool JsonScanner::SkipScalar() {
    switch (Peek()) {
        case '"': {
            std::string ignored;
            return ReadString(ignored);
        }
        case 't':
            return ReadLiteral("true");
        case 'f':
            return ReadLiteral("false");
        case 'n':
            return ReadLiteral("null");
        default: {
            JsonNumber ignored;
            return StartsNumber() ? ReadNumber(ignored) : Fail("expected a value");
        }
    }
}

}  // namespace vandor::keyfall
