#pragma once

#include <string>
#include <string_view>

namespace vandor::backends::desktop {

// One face of a packaged font file ("Fonts/…"); collections hold several faces.
struct FontFace {
    std::string resource;
    int faceIndex = 0;
    bool operator==(const FontFace&) const = default;
};

struct FontChoice {
    FontFace regular;
    FontFace bold;
};

// The fonts for a language, named as the game names it ("Japanese"), by its code ("ja")
// or by a locale tag ("ja-JP"), in any case: the Latin family (with Vietnamese
// diacritics) for most, the CJK collection's Japanese, Korean or Chinese face for those.
FontChoice FontForLanguage(std::string_view language);

// What draws the characters the language's font lacks (a Japanese song title
// in an English game): the CJK collection, in the face that suits the language.
FontChoice FallbackFontFor(std::string_view language);

}  // namespace vandor::backends::desktop
