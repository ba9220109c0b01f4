#pragma once

#include <string>
#include <string_view>

namespace vandor::keyfall {

// The buttons whose presses are counted by name.
enum class ClickItem {
    PlaySongInHome,
    ReplayLastSong,
    PlaySongInFavorite,
    PlaySongInList,
    PlaySongInDailyChallenge,
    PlaySongInUnlockedPopup,
    TryReplaySongInResult,
    RewardAdEndGame,
    ContinueGame,
    RewardAdContinueGame,
    FinishGame,
};

// What the game reports to analytics, one operation per event with plain values;
// only the analytics helper, which implements it, knows the events' names and keys.
class AnalyticsEvents {
  public:
    virtual ~AnalyticsEvents() = default;
    virtual void LogOpenScene(std::string_view sceneName) = 0;
    virtual void LogLevelStarted(const std::string& levelName) = 0;
    virtual void LogSongstart(const std::string& songName) = 0;
    virtual void LogLevelFinished(const std::string& levelName, int score, int numStar,
                                  int crown) = 0;
    virtual void LogBuyInGameItem(const std::string& itemType, int quantity, int price) = 0;
    virtual void LogBuyPremiumSong(const std::string& songName) = 0;
    virtual void LogClaimDailyReward(const std::string& index) = 0;
    virtual void LogClaimAchievement(const std::string& achievementID) = 0;
    virtual void LogClaimedAchievement(const std::string& achievementName) = 0;
    virtual void LogUnlockAchievement(const std::string& achievementID) = 0;
    virtual void LogClamiableAchievement(const std::string& achievementName) = 0;
    virtual void LogClickItem(ClickItem item) = 0;
};

// Takes every event and keeps nothing; used where no analytics service runs.
class NullAnalyticsEvents : public AnalyticsEvents {
  public:
    void LogOpenScene(std::string_view /*sceneName*/) override {}
    void LogLevelStarted(const std::string& /*levelName*/) override {}
    void LogSongstart(const std::string& /*songName*/) override {}
    void LogLevelFinished(const std::string& /*levelName*/, int /*score*/, int /*numStar*/,
                          int /*crown*/) override {}
    void LogBuyInGameItem(const std::string& /*itemType*/, int /*quantity*/,
                          int /*price*/) override {}
    void LogBuyPremiumSong(const std::string& /*songName*/) override {}
    void LogClaimDailyReward(const std::string& /*index*/) override {}
    void LogClaimAchievement(const std::string& /*achievementID*/) override {}
    void LogClaimedAchievement(const std::string& /*achievementName*/) override {}
    void LogUnlockAchievement(const std::string& /*achievementID*/) override {}
    void LogClamiableAchievement(const std::string& /*achievementName*/) override {}
    void LogClickItem(ClickItem /*item*/) override {}
};

}  // namespace vandor::keyfall
