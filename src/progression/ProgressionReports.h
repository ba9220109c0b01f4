#pragma once

#include <string>

#include "engine/core/GameContext.h"
#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "progression/ClickLog.h"

namespace vandor::keyfall {

// Where unlocking, purchases and the song screens send achievement progress, analytics
// events and button clicks. Each service is optional: until the game attaches one, its
// reports go nowhere.
class ProgressionReports : public engine::Singleton<ProgressionReports> {
  public:
    explicit ProgressionReports(engine::GameContext& /*context*/) {}

    // Each must outlive its use here; null detaches.
    void SetAchievements(AchievementLog* achievements) { achievements_ = achievements; }
    void SetAnalytics(AnalyticsEvents* analytics) { analytics_ = analytics; }
    void SetClicks(ClickLog* clicks) { clicks_ = clicks; }

    void LogAchievement(const std::string& property, int value);
    void ResetAchievementsWithTag(const std::string& tag);
    // The claimed row's date-and-index text.
    void LogClaimDailyReward(const std::string& dayAndIndex);
    void LogClickItem(ClickItem item);
    // What was bought, how many, for how many diamonds.
    void LogBuyInGameItem(const std::string& itemType, int quantity, int price);
    // A song bought that no star count opens.
    void LogBuyPremiumSong(const std::string& songName);
    // When the result screen shows a run; only the stars are sent.
    void LogLevelFinished(const std::string& levelName, int score, int numStar, int crown);
    // Achievements: claimed from the list by ID, paid out by title, unlocked by ID and then
    // claimable by title.
    void LogClaimAchievement(const std::string& achievementID);
    void LogClaimedAchievement(const std::string& achievementName);
    void LogUnlockAchievement(const std::string& achievementID);
    void LogClamiableAchievement(const std::string& achievementName);
    // The analytics events of the screens above progression; null until attached.
    AnalyticsEvents* Analytics() const { return analytics_; }

  private:
    AchievementLog* achievements_ = nullptr;
    AnalyticsEvents* analytics_ = nullptr;
    ClickLog* clicks_ = nullptr;
};

}  // namespace vandor::keyfall
