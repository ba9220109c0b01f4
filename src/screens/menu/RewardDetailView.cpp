/*
 * Builds a fixed-size row of an icon and a left-aligned bold number, which SetReward can refill
 * without moving anything.
 */
#include "screens/menu/RewardDetailView.h"

#include <utility>

namespace vandor::keyfall {

RewardDetailView::RewardDetailView(std::string name) : root_(std::move(name)) {
    root_.SetSize({kWidth, kIconSize});
    rewardIcon_.SetParent(&root_);
    rewardIcon_.SetSize({kIconSize, kIconSize});
    lbRewardValue_.SetParent(&root_);
    lbRewardValue_.SetLocalPosition({kIconSize + 10.0f, 0.0f, 0.0f});
    // The label takes what the icon and a gap of 10 leave: 220 - 56 - 10 = 154.
    lbRewardValue_.SetSize({kWidth - kIconSize - 10.0f, kIconSize});
    lbRewardValue_.Text()->align = engine::TextAlign::Left;
    lbRewardValue_.Text()->fontSize = 40.0f;
    lbRewardValue_.Text()->bold = true;
}

void RewardDetailView::SetReward(std::string iconSpriteName, int rewardValue) {
    rewardIcon_.Sprite()->image = std::move(iconSpriteName);
    lbRewardValue_.SetText(std::to_string(rewardValue));
}

}  // namespace vandor::keyfall
