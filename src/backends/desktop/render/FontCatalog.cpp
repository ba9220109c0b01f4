#include "backends/desktop/render/FontCatalog.h"

#include <cctype>
#include <string>

namespace vandor::backends::desktop {

namespace {

constexpr const char* kLatinRegular = "Fonts/DejaVuSans.ttf";
constexpr const char* kLatinBold = "Fonts/DejaVuSans-Bold.ttf";
constexpr const char* kCjkRegular = "Fonts/NotoSansCJK-Regular.ttc";
constexpr const char* kCjkBold = "Fonts/NotoSansCJK-Bold.ttc";

// Face order inside the CJK collections.
constexpr int kJapaneseFace = 0;
constexpr int kKoreanFace = 1;
constexpr int kSimplifiedChineseFace = 2;

enum class Script { Latin, Japanese, Korean, Chinese };

// The game's language names ("Japanese"), language codes ("ja") and locale tags
// ("ja-JP", "ja_JP.UTF-8"), in any case.
Script ScriptFor(std::string_view language) {
    std::string name;
    for (const char c : language) {
        if (std::isalpha(static_cast<unsigned char>(c)) == 0) {
            break;  // the region or encoding after the language does not choose the font
        }
        name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (name == "japanese" || name == "ja") {
        return Script::Japanese;
    }
    if (name == "korean" || name == "ko") {
        return Script::Korean;
    }
    if (name == "chinese" || name == "chinesesimplified" || name == "zh") {
        return Script::Chinese;
    }
    return Script::Latin;
}

int CjkFaceFor(Script script) {
    return script == Script::Korean    ? kKoreanFace
           : script == Script::Chinese ? kSimplifiedChineseFace
                                       : kJapaneseFace;
}

FontChoice Cjk(int face) {
    return {{kCjkRegular, face}, {kCjkBold, face}};
}

}  // namespace

FontChoice FontForLanguage(std::string_view language) {
    const Script script = ScriptFor(language);
    if (script != Script::Latin) {
        return Cjk(CjkFaceFor(script));
    }
    return {{kLatinRegular, 0}, {kLatinBold, 0}};
}

FontChoice FallbackFontFor(std::string_view language) {
    return Cjk(CjkFaceFor(ScriptFor(language)));
}

}  // namespace vandor::backends::desktop
