#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The widgets of the menu layer, on a canvas of the whole screen: the header bar at the
// top (diamonds with their video button, the achievements, total stars), the tab bar at the
// bottom and the
// band behind it. Bars sit where they show; the menu slides them off screen itself.
struct MainMenuLayout {
    static constexpr std::size_t kTabCount = 4;
    static constexpr float kTopBarHeight = 100.0f;
    static constexpr float kBottomBarHeight = 170.0f;

    // Shown with the bottom bar, behind it.
    std::unique_ptr<engine::Image> liveBG;

    std::unique_ptr<engine::Widget> topBar;
    std::unique_ptr<engine::Image> topBarBackground;
    // The gem and the count, pulsing together.
    std::unique_ptr<engine::Widget> diamondGroup;
    std::unique_ptr<engine::Image> imgDiamond;
    std::unique_ptr<engine::Label> lbDiamond;
    // Bursts over the gem when the diamonds grow.
    std::unique_ptr<engine::Image> diamondEffect;
    std::unique_ptr<engine::Button> btnVideoReward;
    std::unique_ptr<engine::Label> lbVideoReward;
    std::unique_ptr<engine::Image> imgStar;
    std::unique_ptr<engine::Label> lbStar;
    // Opens the achievement list.
    std::unique_ptr<engine::Button> btnAchievements;

    std::unique_ptr<engine::Widget> bottomBar;
    std::unique_ptr<engine::Image> bottomBarBackground;
    // Home, skins, daily missions, settings; one of them is on.
    std::unique_ptr<engine::ToggleGroup> tabGroup;
    std::array<std::unique_ptr<engine::Toggle>, kTabCount> btnTabs;
    std::array<std::unique_ptr<engine::Label>, kTabCount> lbTabs;
};

// Builds the menu's widgets under the root; texts are set by the menu.
MainMenuLayout BuildMainMenuLayout(engine::UiSystem& ui, engine::Widget& root);

}  // namespace vandor::keyfall
