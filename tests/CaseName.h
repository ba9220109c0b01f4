#pragma once

// Test names for case tables: a case's own description turned into a name that
// GoogleTest accepts, so ctest lists what each case is about.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace vandor::tests {

// "first-time player, fast song" -> "FirstTimePlayerFastSong"; "tap at 1.5" -> "TapAt1_5".
// Words are capitalised and joined; apostrophes vanish; an underscore keeps two numbers apart.
inline std::string CaseName(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (const char raw : text) {
        const auto c = static_cast<unsigned char>(raw);
        if (c == '\'') {
            continue;
        }
        if (!std::isalnum(c)) {
            wordStart = true;
            continue;
        }
        if (wordStart && !name.empty() && std::isdigit(c) &&
            std::isdigit(static_cast<unsigned char>(name.back()))) {
            name += '_';
        }
        name += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
        wordStart = false;
    }
    return name;
}

// Name generator for INSTANTIATE_TEST_SUITE_P over cases with a `name` field.
struct NamedCase {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.name);
    }
};

}  // namespace vandor::tests
