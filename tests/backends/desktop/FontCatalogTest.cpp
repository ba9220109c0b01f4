#include "backends/desktop/render/FontCatalog.h"

#include <gtest/gtest.h>

namespace vandor::backends::desktop {
namespace {

const FontFace kLatin{"Fonts/DejaVuSans.ttf", 0};
const FontFace kJapanese{"Fonts/NotoSansCJK-Regular.ttc", 0};
const FontFace kKorean{"Fonts/NotoSansCJK-Regular.ttc", 1};
const FontFace kChinese{"Fonts/NotoSansCJK-Regular.ttc", 2};

// The language comes as the game names it, as a code, or as a locale tag from the
// system or the browser, in whatever case they write it.
TEST(FontCatalogTest, TheLanguageFindsItsFontByNameCodeOrTagInAnyCase) {
    struct Case {
        const char* language;
        FontFace regular;
        FontFace fallback;
    };
    const Case cases[] = {
        {"Japanese", kJapanese, kJapanese},
        {"japanese", kJapanese, kJapanese},
        {"ja", kJapanese, kJapanese},
        {"JA", kJapanese, kJapanese},
        {"ja-jp", kJapanese, kJapanese},
        {"ja-JP", kJapanese, kJapanese},
        {"ja_JP.UTF-8", kJapanese, kJapanese},
        {"Korean", kKorean, kKorean},
        {"KO-kr", kKorean, kKorean},
        {"Chinese", kChinese, kChinese},
        {"ChineseSimplified", kChinese, kChinese},
        {"zh-CN", kChinese, kChinese},
        {"English", kLatin, kJapanese},
        {"Vietnamese", kLatin, kJapanese},
        {"en-US", kLatin, kJapanese},
        // Neither a language nor its code: a longer word that starts like one.
        {"jav", kLatin, kJapanese},
        {"", kLatin, kJapanese},
    };
    for (const Case& c : cases) {
        const FontChoice choice = FontForLanguage(c.language);
        EXPECT_EQ(choice.regular, c.regular) << '"' << c.language << '"';
        EXPECT_EQ(choice.bold.faceIndex, c.regular.faceIndex) << '"' << c.language << '"';
        EXPECT_EQ(FallbackFontFor(c.language).regular, c.fallback) << '"' << c.language << '"';
    }
}

}  // namespace
}  // namespace vandor::backends::desktop
