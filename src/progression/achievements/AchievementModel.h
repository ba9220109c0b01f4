#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "progression/achievements/AchievementRewardModel.h"
#include "progression/achievements/OperatorModel.h"

namespace vandor::achievement {

// One goal: its conditions, texts (localisation keys), rewards and state. The manager and
// the screens share one record, so a claim made through either is seen by both.
struct AchievementModel {
    std::string ID;
    // None: a record that came without a condition list (it gets no logic).
    std::optional<std::vector<OperatorModel>> listConditions;
    std::string title;
    std::string description;
    std::string icon;
    std::vector<AchievementRewardModel> listReward;
    bool isActive = true;
    bool isHidden = false;
    bool isClaimed = false;
    bool isUnlocked = false;
    std::string tag;
};

using AchievementModelRef = std::shared_ptr<AchievementModel>;

}  // namespace vandor::achievement
