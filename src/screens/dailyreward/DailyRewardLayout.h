#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "screens/dailyreward/DailyRewardItemView.h"

namespace vandor::keyfall {

// The widgets of the daily reward popup: a dimmed screen, a panel with the title, one row
// per step of the cycle top down, and the close button.
struct DailyRewardLayout {
    std::unique_ptr<engine::Image> backdrop;
    std::unique_ptr<engine::Image> panel;
    std::unique_ptr<engine::Label> lbTitle;
    std::vector<std::unique_ptr<DailyRewardItemView>> listDailyItem;
    std::unique_ptr<engine::Button> btnClose;
    std::unique_ptr<engine::Label> lbClose;
};

DailyRewardLayout BuildDailyRewardLayout(engine::GameContext& context, engine::Widget& root);

}  // namespace vandor::keyfall
