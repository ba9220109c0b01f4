#include "backends/desktop/render/FontCatalog.h"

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

int CjkFaceFor(std::string_view language) {
    if (language == "Korean") {
        return kKoreanFace;
    }
    if (language == "Chinese" || language == "ChineseSimplified") {
        return kSimplifiedChineseFace;
    }
    return kJapaneseFace;
}

FontChoice Cjk(int face) {
    return {{kCjkRegular, face}, {kCjkBold, face}};
}

}  // namespace

FontChoice FontForLanguage(std::string_view language) {
    if (language == "Japanese" || language == "Korean" || language == "Chinese" ||
        language == "ChineseSimplified") {
        return Cjk(CjkFaceFor(language));
    }
    return {{kLatinRegular, 0}, {kLatinBold, 0}};
}

FontChoice FallbackFontFor(std::string_view language) {
    return Cjk(CjkFaceFor(language));
}

}  // namespace vandor::backends::desktop
