/*
 * Folds accented Vietnamese letters in UTF-8 text to plain Latin ones and strips spaces.
 * StripVietnameseAccent walks the text one sequence at a time, decodes it and looks the code point
 * up in a table built from the rows below. Whatever has no entry, malformed bytes included, is
 * copied unchanged.
 */
#include "data/files/StringExtensions.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>

namespace vandor::utils {

namespace {

// Row 0 holds the plain letters; every letter of row i (1 to 14) folds to letter i - 1 of it.
constexpr std::string_view kPlainLetters = "aAeEoOuUiIdDyY";
// The order is tied to kPlainLetters: the row at index 0 folds to 'a', index 1 to 'A', and so on.
// A row added or moved here needs the same change there.
constexpr std::array<std::u32string_view, 14> kAccentedRows = {
    U"áàạảãâấầậẩẫăắằặẳẵ",
    U"ÁÀẠẢÃÂẤẦẬẨẪĂẮẰẶẲẴ",
    U"éèẹẻẽêếềệểễ",
    U"ÉÈẸẺẼÊẾỀỆỂỄ",
    U"óòọỏõôốồộổỗơớờợởỡ",
    U"ÓÒỌỎÕÔỐỒỘỔỖƠỚỜỢỞỠ",
    U"úùụủũưứừựửữ",
    U"ÚÙỤỦŨƯỨỪỰỬỮ",
    U"íìịỉĩ",
    U"ÍÌỊỈĨ",
    U"đ",
    U"Đ",
    U"ýỳỵỷỹ",
    U"ÝỲỴỶỸ",
};

// Built on the first call and shared afterwards; the language makes the initialisation of a local
// static run once, even with several threads.
const std::unordered_map<char32_t, char>& FoldingTable() {
    static const std::unordered_map<char32_t, char> table = [] {
        std::unordered_map<char32_t, char> folds;
        for (std::size_t row = 0; row < kAccentedRows.size(); ++row) {
            for (char32_t letter : kAccentedRows[row]) {
                folds.emplace(letter, kPlainLetters[row]);
            }
        }
        return folds;
    }();
    return table;
}

std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// The length of the UTF-8 sequence at `at`; 1 for a byte that does not start a whole one, which
// is then copied as it stands.
std::size_t SequenceAt(std::string_view text, std::size_t at) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    if (length > text.size() - at) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// The code point of a whole sequence.
char32_t Decode(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return lead;
    }
    // Keeps the payload bits of the lead byte: for a length of 2 the mask is 0xFF >> 3 = 0x1F. "à"
    // is C3 A0, giving 3, then (3 << 6) | 0x20 = 0xE0.
    char32_t value = lead & (0xFFu >> (sequence.size() + 1));
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3Fu);
    }
    return value;
}

}  // namespace

std::string StringExtensions::Sanitize(std::string_view text) {
    return StripVietnameseAccent(text);
}

std::string StringExtensions::StripWhiteSpace(std::string_view text) {
    std::string stripped;
    stripped.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(stripped),
                 [](char c) { return c != ' '; });
    return stripped;
}

std::string StringExtensions::StripVietnameseAccent(std::string_view text) {
    const auto& table = FoldingTable();
    std::string folded;
    folded.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = SequenceAt(text, at);
        const std::string_view sequence = text.substr(at, length);
        // Single bytes must skip the table: a stray 0xE0 would decode to 0xE0, the code point of
        // "à", and wrongly turn into "a".
        const auto found = length > 1 ? table.find(Decode(sequence)) : table.end();
        if (found != table.end()) {
            folded.push_back(found->second);
        } else {
            folded.append(sequence);
        }
        at += length;
    }
    return folded;
}

}  // namespace vandor::utils
