#pragma once

#include <string>
#include <string_view>

#include "core/navigation/SceneAnalytics.h"
#include "engine/core/Event.h"
#include "engine/core/GameContext.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "platform/AnalyticsSink.h"
#include "progression/ClickLog.h"

namespace vandor::keyfall {

// The one place that knows the game's analytics events and their parameter keys.
// Custom events go to the first service (unless useEngineAnalytics is off), clicks
// to the second by name, and the social SDK hears that the app is active.
class AnalyticsHelper : public engine::Singleton<AnalyticsHelper>,
                        public AnalyticsEvents,
                        public SceneAnalytics,
                        public ClickLog {
  public:
    explicit AnalyticsHelper(engine::GameContext& context);
    // Sends to the given sink instead of the platform's.
    AnalyticsHelper(engine::GameContext& context, platform::AnalyticsSink& sink);
    ~AnalyticsHelper() override;
    AnalyticsHelper(const AnalyticsHelper&) = delete;
    AnalyticsHelper& operator=(const AnalyticsHelper&) = delete;

    // The second service's dependency check and the app's first activation; later
    // activations follow the app's return from the background. Once.
    void Start();

    bool UseEngineAnalytics() const { return useEngineAnalytics_; }
    void SetUseEngineAnalytics(bool use) { useEngineAnalytics_ = use; }

    void LogOpenScene(std::string_view sceneName) override;
    void LogLevelStarted(const std::string& levelName) override;
    void LogSongstart(const std::string& songName) override;
    // Only the stars are sent.
    void LogLevelFinished(const std::string& levelName, int score, int numStar, int crown) override;
    void LogBuyInGameItem(const std::string& itemType, int quantity, int price) override;
    void LogBuyPremiumSong(const std::string& songName) override;
    void LogClaimDailyReward(const std::string& index) override;
    void LogClaimAchievement(const std::string& achievementID) override;
    void LogClaimedAchievement(const std::string& achievementName) override;
    void LogUnlockAchievement(const std::string& achievementID) override;
    void LogClamiableAchievement(const std::string& achievementName) override;
    // Clicks go to the second service by name, whatever useEngineAnalytics says.
    void LogClickItem(ClickItem item) override;

    static std::string_view ClickItemName(ClickItem item);

    // The parameters of the last custom event.
    const platform::AnalyticsParameters& Parameters() const { return parameters_; }

  private:
    void Add(std::string key, platform::AnalyticsValue value);
    void Send(const std::string& eventName);
    void ActivateApp();

    engine::GameContext& context_;
    platform::AnalyticsSink& sink_;
    bool useEngineAnalytics_ = true;
    bool started_ = false;
    // Every custom event's one map, cleared and refilled per event.
    platform::AnalyticsParameters parameters_;
    engine::EventToken lifecycleToken_ = engine::EventToken::None;
};

}  // namespace vandor::keyfall
