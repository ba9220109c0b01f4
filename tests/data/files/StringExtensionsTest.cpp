/*
 * Checks the text helpers that make names plain: folding Vietnamese letters to unaccented ones,
 * removing spaces, and turning a title into a usable file name. Folding is reachable through three
 * functions that must agree, and the file-name helper applies it as well. Whatever the helpers do
 * not handle has to pass through unchanged.
 */
#include "data/files/StringExtensions.h"

#include <gtest/gtest.h>

#include <string>

#include "data/files/FileUtilities.h"

namespace vandor::utils {
namespace {

TEST(StringExtensions, FoldsVietnameseLettersToPlainOnes) {
    struct Case {
        std::string text;
        std::string folded;
    };
    // In the row of broken bytes the literals are split because b is a hex digit and would
    // otherwise join the escape before it. C3 lacks its second byte there, and E1 BA its third.
    const Case cases[] = {
        {"Tiếng Việt", "Tieng Viet"},
        {"Đà", "Da"},
        {"áàạảãâấầậẩẫăắằặẳẵ", "aaaaaaaaaaaaaaaaa"},
        {"ÁÀẠẢÃÂẤẦẬẨẪĂẮẰẶẲẴ", "AAAAAAAAAAAAAAAAA"},
        {"éèẹẻẽêếềệểễ ÉÈẸẺẼÊẾỀỆỂỄ", "eeeeeeeeeee EEEEEEEEEEE"},
        {"óòọỏõôốồộổỗơớờợởỡ ÓÒỌỎÕÔỐỒỘỔỖƠỚỜỢỞỠ", "ooooooooooooooooo OOOOOOOOOOOOOOOOO"},
        {"úùụủũưứừựửữ ÚÙỤỦŨƯỨỪỰỬỮ", "uuuuuuuuuuu UUUUUUUUUUU"},
        {"íìịỉĩ ÍÌỊỈĨ đĐ ýỳỵỷỹ ÝỲỴỶỸ", "iiiii IIIII dD yyyyy YYYYY"},
        // Letters outside the table, other scripts and broken bytes stay as they are.
        {"Ñandú ü 日本 ç", "Ñandu ü 日本 ç"},
        {"a\xC3"
         "b\xE1\xBA",
         "a\xC3"
         "b\xE1\xBA"},
        {"", ""},
    };
    for (const auto& [text, folded] : cases) {
        EXPECT_EQ(StringExtensions::StripVietnameseAccent(text), folded) << text;
        EXPECT_EQ(StringExtensions::Sanitize(text), folded) << text;
        EXPECT_EQ(FileUtilities::StripVietnameseAccent(text), folded) << text;
    }
}

TEST(StringExtensions, StripWhiteSpaceRemovesOnlyTheSpaceCharacter) {
    EXPECT_EQ(StringExtensions::StripWhiteSpace(" a b  c "), "abc");
    // C2 A0 is the no-break space, which stays, as do tab and line feed.
    EXPECT_EQ(StringExtensions::StripWhiteSpace("a\tb\nc\xC2\xA0"
                                                "d"),
              "a\tb\nc\xC2\xA0"
              "d");
}

TEST(FileUtilities, SanitizeFileNameReplacesForbiddenCharactersAndTrailingDots) {
    struct Case {
        std::string name;
        std::string sanitized;
    };
    // A run of forbidden characters and trailing dots becomes a single underscore: in "x//.." the
    // two slashes and two dots give just "x_". Dots followed by other text stay, as in "a..b".
    const Case cases[] = {
        {"a/b.", "a_b_"},
        {"..", "_"},
        {"song.mid", "song.mid"},
        {"a..b", "a..b"},
        {"x//..", "x_"},
        {"a\\b:c*?d", "a_b_c_d"},
        {"a/b/...", "a_b_"},
        {"tab\there", "tab_here"},
        {"Bài Hát.mid", "Bai Hat.mid"},
        {"", ""},
    };
    for (const auto& [name, sanitized] : cases) {
        EXPECT_EQ(FileUtilities::SanitizeFileName(name), sanitized) << name;
    }
}

}  // namespace
}  // namespace vandor::utils
