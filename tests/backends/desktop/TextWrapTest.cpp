/*
 * Runs WrapLines over a table of texts and widths, with a measuring function that counts
 * characters, so each expected line can be checked by counting.
 */
#include "backends/common/TextWrap.h"

#include <gtest/gtest.h>

namespace vandor::backends::desktop {
namespace {

using Lines = std::vector<std::string>;

// Every character one unit wide, however many bytes it takes.
float Characters(const std::string& text) {
    float count = 0.0f;
    for (const char c : text) {
        // UTF-8 continuation bytes look like 10xxxxxx, so the mask leaves 0x80 and they add
        // nothing: the three bytes e2 98 85 count as 1.
        count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1.0f : 0.0f;
    }
    return count;
}

TEST(TextWrapTest, BreaksAtSpacesThenInsideWordsTooLongAndAtLineBreaks) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        Lines lines;
    };
    // At width 12, "cannot be" takes 9 and adding " played" would make 16, so the break falls
    // before "played". At width 4 the leftover "6" stays alone because "6 runs" needs 6. Empty
    // text gives no lines, not one empty line.
    const Case cases[] = {
        {"fits", "cannot be played", 16.0f, {"cannot be played"}},
        {"at the last space that fits", "cannot be played", 12.0f, {"cannot be", "played"}},
        {"one word a line", "cannot be played", 6.0f, {"cannot", "be", "played"}},
        {"a word too long goes in pieces", "543646066 runs", 4.0f, {"5436", "4606", "6", "runs"}},
        {"runs of spaces vanish at the break", "one   two", 4.0f, {"one", "two"}},
        {"line breaks stay", "one\ntwo three", 20.0f, {"one", "two three"}},
        {"characters are never split",
         "\xc3\xa9t\xc3\xa9 \xe2\x98\x85\xe2\x98\x85\xe2\x98\x85",
         2.0f,
         {"\xc3\xa9t", "\xc3\xa9", "\xe2\x98\x85\xe2\x98\x85", "\xe2\x98\x85"}},
        {"narrower than one character: one each", "abc", 0.5f, {"a", "b", "c"}},
        {"empty", "", 10.0f, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapLines(c.text, c.width, Characters), c.lines) << c.name;
    }
}

}  // namespace
}  // namespace vandor::backends::desktop
