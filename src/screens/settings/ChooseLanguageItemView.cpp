/*
 * Builds one row of the language list, which stays blank and unmarked until Init and can be given
 * Init again whenever the current language changes.
 */
#include "screens/settings/ChooseLanguageItemView.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

const engine::Color kItemColor = engine::Color::Rgb(0x2a2f42);
const engine::Color kSelectedColor = engine::Color::Rgb(0x3a6fd8);

}  // namespace

// The size test has to come first: this form of std::equal reads as many characters of b as a has,
// so a shorter b would be overrun. "english" matches "English", while "Eng" fails on size alone.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, which a plain char
               // above 127 can be; the cast prevents that.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

ChooseLanguageItemView::ChooseLanguageItemView(engine::UiSystem& ui, engine::Node& parent,
                                               engine::Vec2 position, std::string language_)
    : language(std::move(language_)) {
    using namespace layout;
    // Uses the member, since the parameter has already been moved from: "English" gives the name
    // "languageEnglish".
    button_ = Place(std::make_unique<engine::Button>(ui, "language" + language,
                                                     Fill(kItemColor, kHeight * 0.3f)),
                    parent, position, {kWidth, kHeight});
    selected_ = Box("selected", *button_, {0.0f, 0.0f}, {kWidth, kHeight},
                    Fill(kSelectedColor, kHeight * 0.3f));
    lbLanguage_ = Text("lbLanguage", *button_, {0.0f, 0.0f}, {kWidth, kHeight}, 48.0f,
                       engine::TextAlign::Center, true);
    selected_->SetActive(false);
}

void ChooseLanguageItemView::Init(std::string_view currentLanguage) {
    lbLanguage_->SetText(language);
    selected_->SetActive(EqualsIgnoringCase(currentLanguage, language));
}

}  // namespace vandor::keyfall
