#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "engine/ui/RecyclingList.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The widgets of the achievement list screen: the title, a tab bar (lasting achievements,
// daily ones), and under each tab its content: the list and the line shown when it is
// empty. Between the menu's top and bottom bars.
struct AchievementListLayout {
    static constexpr std::size_t kTabCount = 2;
    static constexpr float kListTop = 1500.0f;
    static constexpr float kListBottom = 190.0f;

    std::unique_ptr<engine::Label> lbTitle;
    std::unique_ptr<engine::ToggleGroup> tabGroup;
    std::array<std::unique_ptr<engine::Toggle>, kTabCount> tabButtons;
    std::array<std::unique_ptr<engine::Label>, kTabCount> lbTabs;
    std::array<std::unique_ptr<engine::Widget>, kTabCount> tabContents;
    std::array<std::unique_ptr<engine::Label>, kTabCount> lbEmpty;
};

// Builds the screen's widgets under the root and places each tab's list in its content;
// texts are set by the screen.
AchievementListLayout BuildAchievementListLayout(
    engine::Widget& root,
    const std::array<engine::RecyclingList*, AchievementListLayout::kTabCount>& lists);

}  // namespace vandor::keyfall
