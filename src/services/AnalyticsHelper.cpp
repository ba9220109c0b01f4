/*
 * Turns game happenings into named analytics events and passes them to a platform sink. The
 * methods that send parameters share one list, parameters_: each clears it, adds its pairs and
 * calls Send, so a missed clear would carry one event's values into the next. Clicks go to the
 * sink by name alone. Start also reports the app as active, then and at every later resume.
 */
#include "services/AnalyticsHelper.h"

#include <utility>

#include "engine/core/Log.h"

namespace vandor::keyfall {

namespace {

constexpr const char* kAvailable = "Available";

}  // namespace

AnalyticsHelper::AnalyticsHelper(engine::GameContext& context)
    : AnalyticsHelper(context, context.Platform().analytics) {}

// Takes the sink separately, so events can go somewhere other than the platform's own; it is held
// by reference and must outlive the helper.
AnalyticsHelper::AnalyticsHelper(engine::GameContext& context, platform::AnalyticsSink& sink)
    : context_(context), sink_(sink) {}

AnalyticsHelper::~AnalyticsHelper() {
    // The lifecycle handler captures this helper, so it must not be called after the helper is
    // gone.
    context_.AppLifecycle().Unsubscribe(lifecycleToken_);
}

void AnalyticsHelper::Start() {
    // A second run would subscribe again, and each resume would then be reported twice.
    if (std::exchange(started_, true)) {
        return;
    }
    const std::string status = sink_.CheckDependencies();
    // A failed check is only logged; activation and the subscription go ahead regardless.
    if (status != kAvailable) {
        engine::Log::Error("Could not resolve all analytics dependencies: {}", status);
    }
    ActivateApp();
    lifecycleToken_ = context_.AppLifecycle().Subscribe([this](platform::AppLifecycleEvent event) {
        if (event == platform::AppLifecycleEvent::Resumed) {
            ActivateApp();
        }
    });
}

// Reports at once when the social part is ready, otherwise first initializes it and reports from
// the completion. Both Start and each resume come through here.
void AnalyticsHelper::ActivateApp() {
    if (sink_.IsSocialInitialized()) {
        sink_.ReportAppActive();
        return;
    }
    // The completion captures the sink rather than this helper, so it does not depend on the
    // helper still existing when it runs.
    platform::AnalyticsSink& sink = sink_;
    sink_.InitializeSocial([&sink] { sink.ReportAppActive(); });
}

void AnalyticsHelper::LogOpenScene(std::string_view sceneName) {
    parameters_.clear();
    Add("Scene name", std::string(sceneName));
    Send("Open Scene");
}

void AnalyticsHelper::LogLevelStarted(const std::string& levelName) {
    parameters_.clear();
    Add("Song name", levelName);
    Send("Start Level");
}

// Names and keys are sent as written, so "Song_name" here and "Song name" in LogLevelStarted reach
// the sink as different keys.
void AnalyticsHelper::LogSongstart(const std::string& songName) {
    parameters_.clear();
    Add("Song_name", songName);
    Send("Song start");
}

// Only the stars are sent; the level name, score and crown are accepted but left out of the event.
void AnalyticsHelper::LogLevelFinished(const std::string& /*levelName*/, int /*score*/, int numStar,
                                       int /*crown*/) {
    parameters_.clear();
    Add("stars", numStar);
    Send("Level Finished");
}

// Pairs keep the order they are added in: a quantity of 3 at a price of 50 is sent as the item
// type, then 3, then 50.
void AnalyticsHelper::LogBuyInGameItem(const std::string& itemType, int quantity, int price) {
    parameters_.clear();
    Add("Item Type", itemType);
    Add("Quantity", quantity);
    Add("Price", price);
    Send("Buy Ingame Item");
}

void AnalyticsHelper::LogBuyPremiumSong(const std::string& songName) {
    parameters_.clear();
    Add("song_name", songName);
    Send("Premium song purchase");
}

void AnalyticsHelper::LogClaimDailyReward(const std::string& index) {
    parameters_.clear();
    Add("Day", index);
    Send("Daily reward");
}

void AnalyticsHelper::LogClaimAchievement(const std::string& achievementID) {
    parameters_.clear();
    Add("achievement", achievementID);
    Send("Claimed");
}

// Carries the achievement's name under its own event, whereas LogClaimAchievement sends the ID as
// "Claimed".
void AnalyticsHelper::LogClaimedAchievement(const std::string& achievementName) {
    parameters_.clear();
    Add("Name of the achievement", achievementName);
    Send("Achievement claimed");
}

void AnalyticsHelper::LogUnlockAchievement(const std::string& achievementID) {
    parameters_.clear();
    Add("achievement", achievementID);
    Send("Unlocked");
}

void AnalyticsHelper::LogClamiableAchievement(const std::string& achievementName) {
    parameters_.clear();
    Add("Name of the achievement", achievementName);
    Send("Achievement claimable");
}

// Goes straight to the sink, so useEngineAnalytics_ does not hold it back and parameters_ stays as
// it was.
void AnalyticsHelper::LogClickItem(ClickItem item) {
    sink_.LogNamedEvent(std::string(ClickItemName(item)));
}

// The switch has no default, which lets a compiler warn about an item added without a name; a
// value outside the listed ones falls through to "Unknown click".
std::string_view AnalyticsHelper::ClickItemName(ClickItem item) {
    switch (item) {
        case ClickItem::PlaySongInHome:
            return "Play song in HOME";
        case ClickItem::ReplayLastSong:
            return "Replay last song";
        case ClickItem::PlaySongInFavorite:
            return "Play song in Favorite";
        case ClickItem::PlaySongInList:
            return "Play song in List";
        case ClickItem::PlaySongInDailyChallenge:
            return "Play song in DailyChallenge";
        case ClickItem::PlaySongInUnlockedPopup:
            return "Play song in UNLOCKED POPUP";
        case ClickItem::TryReplaySongInResult:
            return "Try replay song in RESULT";
        case ClickItem::RewardAdEndGame:
            return "Reward ad End Game";
        case ClickItem::ContinueGame:
            return "Continue Game";
        case ClickItem::RewardAdContinueGame:
            return "Reward ad Continue Game";
        case ClickItem::FinishGame:
            return "Finish Game";
    }
    return "Unknown click";
}

void AnalyticsHelper::Add(std::string key, platform::AnalyticsValue value) {
    parameters_.emplace_back(std::move(key), std::move(value));
}

// With useEngineAnalytics_ off the event is dropped, not queued. The list is left filled, which is
// why the next event clears it first.
void AnalyticsHelper::Send(const std::string& eventName) {
    if (useEngineAnalytics_) {
        sink_.LogCustomEvent(eventName, parameters_);
    }
}

}  // namespace vandor::keyfall
