#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "screens/LayoutKit.h"
#include "screens/settings/ChooseLanguageItemView.h"

namespace vandor::keyfall {

// The widgets of the language chooser: a panel with a title, one item per language the
// game ships, and a close button.
struct ChooseLanguageLayout {
    static constexpr std::array<std::string_view, 3> kLanguages = {"English", "Japanese",
                                                                   "Vietnamese"};

    layout::PopupFrame frame;
    std::array<std::unique_ptr<ChooseLanguageItemView>, kLanguages.size()> listLanguage;
};

// Builds the chooser's widgets under the root; texts are set by the chooser.
ChooseLanguageLayout BuildChooseLanguageLayout(engine::UiSystem& ui, engine::Widget& root);

}  // namespace vandor::keyfall
