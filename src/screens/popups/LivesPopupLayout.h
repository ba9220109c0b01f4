#pragma once

#include <array>
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "screens/LayoutKit.h"
#include "screens/popups/LivesExchangeItem.h"

namespace vandor::keyfall {

// The widgets of the lives shop: a panel with a title, the player's lives on a bar, the
// offers in a two-by-two grid and a close button.
struct LivesPopupLayout {
    static constexpr std::size_t kItemCount = 4;

    // The lives hang from the frame's header too.
    layout::PopupFrame frame;
    std::unique_ptr<engine::Image> lifeBar;
    std::unique_ptr<engine::Image> imgHeart;
    std::unique_ptr<engine::Label> lbCurrentLives;
    std::array<std::unique_ptr<LivesExchangeItem>, kItemCount> items;
};

// Builds the shop's widgets under the root; texts are set by the shop.
LivesPopupLayout BuildLivesPopupLayout(engine::UiSystem& ui, engine::Widget& root);
// The panel's height for this many offers: one row of two, or two rows.
void FitLivesPanel(LivesPopupLayout& layout, std::size_t offers);

}  // namespace vandor::keyfall
