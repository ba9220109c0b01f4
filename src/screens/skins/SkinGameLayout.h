#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "screens/skins/SkinGameItem.h"

namespace vandor::keyfall {

// The widgets of the skins screen: the title over a two-by-two grid of skin cards, between
// the menu's bars. Card i shows skin i.
struct SkinGameLayout {
    // Every skin the board has resources for ("InGame/Skin0" to "InGame/Skin3").
    static constexpr std::size_t kSkinCount = 4;

    std::unique_ptr<engine::Label> lbTitle;
    std::unique_ptr<engine::Widget> grid;
    std::array<std::unique_ptr<SkinGameItem>, kSkinCount> items;
};

// Builds the screen's widgets under the root; texts are set by the screen.
SkinGameLayout BuildSkinGameLayout(engine::UiSystem& ui, engine::Widget& root);

}  // namespace vandor::keyfall
