/*
 * Passes each report on unchanged to the achievement, analytics or click service it belongs to,
 * after checking that the service is attached. A report made while its pointer is null is dropped,
 * not queued, so services have to be attached before the first event that matters. The calls
 * return nothing, so a caller cannot tell a dropped report from a delivered one.
 */
#include "progression/ProgressionReports.h"

namespace vandor::keyfall {

// Progress goes to the achievement service, while the calls further down that name achievements
// send analytics events and change no progress here.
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
        analytics_->LogClaimDailyReward(dayAndIndex);
    }
}

void ProgressionReports::LogClickItem(ClickItem item) {
    if (clicks_ != nullptr) {
        clicks_->LogClickItem(item);
    }
}

void ProgressionReports::LogBuyInGameItem(const std::string& itemType, int quantity, int price) {
    if (analytics_ != nullptr) {
        analytics_->LogBuyInGameItem(itemType, quantity, price);
    }
}

void ProgressionReports::LogBuyPremiumSong(const std::string& songName) {
    if (analytics_ != nullptr) {
        analytics_->LogBuyPremiumSong(songName);
    }
}

// All four values are handed over; leaving any of them out is up to the attached service.
void ProgressionReports::LogLevelFinished(const std::string& levelName, int score, int numStar,
                                          int crown) {
    if (analytics_ != nullptr) {
        analytics_->LogLevelFinished(levelName, score, numStar, crown);
    }
}

void ProgressionReports::LogClaimAchievement(const std::string& achievementID) {
    if (analytics_ != nullptr) {
        analytics_->LogClaimAchievement(achievementID);
    }
}

void ProgressionReports::LogClaimedAchievement(const std::string& achievementName) {
    if (analytics_ != nullptr) {
        analytics_->LogClaimedAchievement(achievementName);
    }
}

void ProgressionReports::LogUnlockAchievement(const std::string& achievementID) {
    if (analytics_ != nullptr) {
        analytics_->LogUnlockAchievement(achievementID);
    }
}

void ProgressionReports::LogClamiableAchievement(const std::string& achievementName) {
    if (analytics_ != nullptr) {
        analytics_->LogClamiableAchievement(achievementName);
    }
}

}  // namespace vandor::keyfall
