#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "progression/achievements/AchievementModel.h"
#include "screens/menu/RewardDetailView.h"

namespace vandor::keyfall {

// One achievement of the list: title and description, the first reward, and by its state a
// progress bar under a dimming overlay (locked), the claim button (unlocked) or the claimed
// stamp. The claim button raises OnClaimAchievement.
class AchievementItemView {
  public:
    static constexpr float kWidth = 960.0f;
    static constexpr float kHeight = 200.0f;
    static constexpr float kProgressWidth = 580.0f;

    AchievementItemView(engine::GameContext& context, std::string name);
    AchievementItemView(const AchievementItemView&) = delete;
    AchievementItemView& operator=(const AchievementItemView&) = delete;

    engine::Image& Root() { return root_; }
    const engine::Image& Root() const { return root_; }

    // Stores the record and refreshes.
    void SetModel(achievement::AchievementModelRef model);
    const achievement::AchievementModelRef& Model() const { return model_; }
    void SetIndex(int index) { index_ = index; }
    int Index() const { return index_; }

    // Shows the record's state as it is now; nothing without one.
    void Refresh();

    const engine::Label& Title() const { return lbTitle_; }
    const engine::Label& Description() const { return lbDescription_; }
    const engine::Image& Progress() const { return imgProgress_; }
    // The part of the bar still to go, 0 to 1 (the cover over the bar's right end).
    float ProgressFill() const { return progressFill_; }
    const engine::Image& CompletedStamp() const { return imgCompletedStamp_; }
    const engine::Image& Overlay() const { return imgOverlay_; }
    const engine::Widget& RewardDetails() const { return rewardDetailsContainer_; }
    const RewardDetailView& RewardDetail() const { return rewardDetail_; }
    engine::Button& ClaimButton() { return btnClaim_; }

    // The picture of a reward type; empty for a type with none.
    static std::string RewardIcon(const std::string& type);

    engine::Event<AchievementItemView&>& OnClaimAchievement() { return onClaimAchievement_; }

  private:
    void Layout();
    void SetProgressFill(float fill);
    void ShowReward();

    engine::GameContext& context_;
    engine::Image root_;
    engine::Label lbTitle_{"lbTitle"};
    engine::Label lbDescription_{"lbDescription"};
    // The bar's done colour; its cover shows what is left.
    engine::Image imgProgress_{"imgProgress"};
    engine::Image progressCover_{"progressCover"};
    engine::Widget rewardDetailsContainer_{"rewardDetailsContainer"};
    RewardDetailView rewardDetail_;
    engine::Button btnClaim_;
    engine::Label lbClaim_{"lbClaim"};
    engine::Image imgCompletedStamp_{"imgCompletedStamp"};
    engine::Label lbCompleted_{"lbCompleted"};
    engine::Image imgOverlay_{"imgOverlay"};
    achievement::AchievementModelRef model_;
    float progressFill_ = 1.0f;
    int index_ = 0;
    engine::Event<AchievementItemView&> onClaimAchievement_;
};

}  // namespace vandor::keyfall
