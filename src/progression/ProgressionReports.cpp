#include "progression/ProgressionReports.h"

namespace vandor::keyfall {

void ProgressionReports::LogAchievement(const std::string& property, int value) {
    if (achievements_ != nullptr) {
        achievements_->LogAchievement(property, value);
    }
}

void ProgressionReports::ResetAchievementsWithTag(const std::string& tag) {
    if (achievements_ != nullptr) {
        achievements_->ResetAchievementsWithTag(tag);
    }
}

void ProgressionReports::LogClaimDailyReward(const std::string& dayAndIndex) {
    if (analytics_ != nullptr) {
        analytics_->LogCustomEvent("Daily reward", {{"Day", dayAndIndex}});
    }
}

void ProgressionReports::LogClickItem(const std::string& eventName) {
    if (clicks_ != nullptr) {
        clicks_->LogClickItem(eventName);
    }
}

void ProgressionReports::LogBuyInGameItem(const std::string& itemType, int quantity, int price) {
    if (analytics_ != nullptr) {
        analytics_->LogCustomEvent("Buy Ingame Item", {{"Item Type", itemType},
                                                       {"Quantity", std::to_string(quantity)},
                                                       {"Price", std::to_string(price)}});
    }
}

void ProgressionReports::LogBuyPremiumSong(const std::string& songName) {
    if (analytics_ != nullptr) {
        analytics_->LogCustomEvent("Premium song purchase", {{"song_name", songName}});
    }
}

void ProgressionReports::LogLevelFinished(const std::string& /*levelName*/, int /*score*/,
                                          int numStar, int /*crown*/) {
    LogCustomEvent("Level Finished", {{"stars", std::to_string(numStar)}});
}

void ProgressionReports::LogCustomEvent(const std::string& name,
                                        const AnalyticsParameters& parameters) {
    if (analytics_ != nullptr) {
        analytics_->LogCustomEvent(name, parameters);
    }
}

void ProgressionReports::LogClaimAchievement(const std::string& achievementID) {
    LogCustomEvent("Claimed", {{"achievement", achievementID}});
}

void ProgressionReports::LogClaimedAchievement(const std::string& achievementName) {
    LogCustomEvent("Achievement claimed", {{"Name of the achievement", achievementName}});
}

void ProgressionReports::LogUnlockAchievement(const std::string& achievementID) {
    LogCustomEvent("Unlocked", {{"achievement", achievementID}});
}

void ProgressionReports::LogClamiableAchievement(const std::string& achievementName) {
    LogCustomEvent("Achievement claimable", {{"Name of the achievement", achievementName}});
}

}  // namespace vandor::keyfall
