#include "progression/ProgressionReports.h"

namespace vandor::keyfall {

void ProgressionReports::LogAchievement(const std::string& property, int value) {
    if (achievements_ != nullptr) {
        achievements_->LogAchievement(property, value);
    }
}

void ProgressionReports::LogClickItem(const std::string& eventName) {
    if (clicks_ != nullptr) {
        clicks_->LogClickItem(eventName);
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

}  // namespace vandor::keyfall
