#pragma once

#include <string>

#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

enum class DailyRewardType { Claimed = 0, Claimable = 1, Unclaimable = 2 };

// One step of the daily reward popup: its day, its diamonds (and lives), and either the
// claimed stamp, a live claim button (today's step) or a dimmed one.
class DailyRewardItemView {
  public:
    static constexpr float kWidth = 880.0f;
    static constexpr float kHeight = 150.0f;
    static constexpr engine::Color kDisabledTint{0.56f, 0.38f, 0.38f, 0.43f};

    DailyRewardItemView(engine::GameContext& context, std::string name, int day);
    DailyRewardItemView(const DailyRewardItemView&) = delete;
    DailyRewardItemView& operator=(const DailyRewardItemView&) = delete;

    engine::Image& Root() { return root_; }
    const engine::Image& Root() const { return root_; }

    int diamondReward = 0;
    int liveReward = 0;

    // The third argument, a day index, is not used.
    void InitUI(DailyRewardType type, const std::string& dayAndIndex, int dayIndex = 0);
    // The button no longer claims and looks dimmed.
    void DisableClaim();
    // Pays the step, stores the day and closes the popup; once.
    void Claim();

    const std::string& DayAndIndex() const { return dayAndIndex_; }
    const std::string& DailyType() const { return dailyType_; }
    const engine::Widget& CompletedClaim() const { return completedClaim_; }
    engine::Button& ClaimButton() { return btnClaim_; }
    const engine::Image& ClaimSprite() const { return claimSprite_; }
    const engine::Label& Diamond() const { return lblDiamond_; }
    const engine::Widget& DiamondObj() const { return diamondObj_; }
    const engine::Label& Lives() const { return lblLives_; }
    const engine::Label& Date() const { return lblDate_; }

  private:
    void Layout(int day);

    engine::GameContext& context_;
    engine::Image root_;
    engine::Label lblDate_{"lblDate"};
    engine::Widget diamondObj_{"diamondObj"};
    engine::Image imgDiamond_{"imgDiamond"};
    engine::Label lblDiamond_{"lblDiamond"};
    engine::Label lblLives_{"lblLives"};
    engine::Button btnClaim_;
    engine::Image claimSprite_{"Sprite"};
    engine::Label lblClaim_{"lblClaim"};
    engine::Image completedClaim_{"completedClaim"};
    engine::Label lblCompleted_{"lblCompleted"};
    std::string dayAndIndex_;
    std::string dailyType_;
};

}  // namespace vandor::keyfall
