#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// One reward as a small picture and its amount beside it (an achievement's reward).
class RewardDetailView {
  public:
    static constexpr float kIconSize = 56.0f;
    static constexpr float kWidth = 220.0f;

    explicit RewardDetailView(std::string name = "rewardDetail");

    // The icon shows the named picture, the label the amount in decimal.
    void SetReward(std::string iconSpriteName, int rewardValue);

    engine::Widget& Root() { return root_; }
    const engine::Image& RewardIcon() const { return rewardIcon_; }
    const engine::Label& RewardValue() const { return lbRewardValue_; }

  private:
    engine::Widget root_;
    engine::Image rewardIcon_{"rewardIcon"};
    engine::Label lbRewardValue_{"lbRewardValue"};
};

}  // namespace vandor::keyfall
