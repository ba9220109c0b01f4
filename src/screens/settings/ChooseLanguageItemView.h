#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// One language of the language chooser: its name, marked while it is the current one
// (whatever the letter case).
class ChooseLanguageItemView {
  public:
    static constexpr float kWidth = 760.0f;
    static constexpr float kHeight = 130.0f;

    ChooseLanguageItemView(engine::UiSystem& ui, engine::Node& parent, engine::Vec2 position,
                           std::string language);
    ChooseLanguageItemView(const ChooseLanguageItemView&) = delete;
    ChooseLanguageItemView& operator=(const ChooseLanguageItemView&) = delete;

    void Init(std::string_view currentLanguage);
    bool IsSelected() const { return selected_->ActiveSelf(); }
    engine::Button& Root() { return *button_; }
    const engine::Label& Label() const { return *lbLanguage_; }

    const std::string language;

  private:
    std::unique_ptr<engine::Button> button_;
    std::unique_ptr<engine::Image> selected_;
    std::unique_ptr<engine::Label> lbLanguage_;
};

// The texts are equal but for the letter case (ASCII letters).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vandor::keyfall
