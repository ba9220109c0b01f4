/*
 * Drives the analytics helper against a recording sink and compares what arrives there word for
 * word. Custom events, which carry a parameter map, and named events, which are clicks, are
 * recorded in two separate lists, so a test can tell which way a call went. The later tests cover
 * the start: the social SDK is initialised once, activations follow its completion, and a failed
 * dependency check ends up in the log.
 */
#include "services/AnalyticsHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using backends::headless::RecordingAnalyticsSink;
using platform::AnalyticsParameters;
using Event = RecordingAnalyticsSink::CustomEvent;

struct AnalyticsHelperTest : ::testing::Test {
    AnalyticsHelper& Helper() { return host.Context().Get<AnalyticsHelper>(); }
    RecordingAnalyticsSink& Sink() { return host.Analytics(); }

    backends::headless::HeadlessHost host;
};

TEST_F(AnalyticsHelperTest, EveryCustomEventHasItsNameAndKeysAndIntegersStayIntegers) {
    // Each case pairs one call with the whole event it must send. Names and keys are compared
    // literally, so "Song name" and "Song_name" are different keys and a tidied spelling would
    // fail. LogLevelFinished is given a song, 120, 3 and 1, yet only the 3 is sent, as stars.
    struct Case {
        std::function<void(AnalyticsHelper&)> log;
        Event expected;
    };
    const Case cases[] = {
        {[](AnalyticsHelper& a) { a.LogOpenScene("HomeUI"); },
         {"Open Scene", {{"Scene name", "HomeUI"}}}},
        {[](AnalyticsHelper& a) { a.LogLevelStarted("Song A"); },
         {"Start Level", {{"Song name", "Song A"}}}},
        {[](AnalyticsHelper& a) { a.LogSongstart("Song A"); },
         {"Song start", {{"Song_name", "Song A"}}}},
        {[](AnalyticsHelper& a) { a.LogLevelFinished("Song A", 120, 3, 1); },
         {"Level Finished", {{"stars", 3}}}},
        {[](AnalyticsHelper& a) { a.LogBuyInGameItem("life", 5, 30); },
         {"Buy Ingame Item", {{"Item Type", "life"}, {"Quantity", 5}, {"Price", 30}}}},
        {[](AnalyticsHelper& a) { a.LogBuyPremiumSong("Song A"); },
         {"Premium song purchase", {{"song_name", "Song A"}}}},
        {[](AnalyticsHelper& a) { a.LogClaimDailyReward("Day 3_2"); },
         {"Daily reward", {{"Day", "Day 3_2"}}}},
        {[](AnalyticsHelper& a) { a.LogClaimAchievement("ach_1"); },
         {"Claimed", {{"achievement", "ach_1"}}}},
        {[](AnalyticsHelper& a) { a.LogClaimedAchievement("First steps"); },
         {"Achievement claimed", {{"Name of the achievement", "First steps"}}}},
        {[](AnalyticsHelper& a) { a.LogUnlockAchievement("ach_1"); },
         {"Unlocked", {{"achievement", "ach_1"}}}},
        {[](AnalyticsHelper& a) { a.LogClamiableAchievement("First steps"); },
         {"Achievement claimable", {{"Name of the achievement", "First steps"}}}},
    };
    for (const Case& c : cases) {
        // Without the clearing, the check for exactly one event would fail from the second case
        // on.
        Sink().customEvents.clear();
        c.log(Helper());
        ASSERT_EQ(Sink().customEvents.size(), 1u) << c.expected.name;
        EXPECT_EQ(Sink().customEvents[0], c.expected) << c.expected.name;
        // The map must hold the keys of the current event alone. After the purchase event with its
        // three keys, the premium song event has to leave just song_name, so leftovers from an
        // earlier call would show here.
        EXPECT_EQ(Helper().Parameters(), c.expected.parameters) << "one map, refilled per event";
    }
}

TEST_F(AnalyticsHelperTest, EveryClickGoesByItsName) {
    const std::vector<std::pair<ClickItem, std::string>> clicks = {
        {ClickItem::PlaySongInHome, "Play song in HOME"},
        {ClickItem::ReplayLastSong, "Replay last song"},
        {ClickItem::PlaySongInFavorite, "Play song in Favorite"},
        {ClickItem::PlaySongInList, "Play song in List"},
        {ClickItem::PlaySongInDailyChallenge, "Play song in DailyChallenge"},
        {ClickItem::PlaySongInUnlockedPopup, "Play song in UNLOCKED POPUP"},
        {ClickItem::TryReplaySongInResult, "Try replay song in RESULT"},
        {ClickItem::RewardAdEndGame, "Reward ad End Game"},
        {ClickItem::ContinueGame, "Continue Game"},
        {ClickItem::RewardAdContinueGame, "Reward ad Continue Game"},
        {ClickItem::FinishGame, "Finish Game"},
    };
    // The sink is not cleared between clicks, so the comparison covers the order and the number of
    // events as well as their names.
    std::vector<std::string> expected;
    for (const auto& [item, name] : clicks) {
        Helper().LogClickItem(item);
        expected.push_back(name);
    }
    EXPECT_EQ(Sink().namedEvents, expected);
    EXPECT_TRUE(Sink().customEvents.empty()) << "clicks go to the second service only";
}

TEST_F(AnalyticsHelperTest, WithoutTheEngineServiceCustomEventsStopButClicksGoOn) {
    // The switch stops the custom events alone. The song start is dropped, while both clicks still
    // arrive in the order they were logged.
    Helper().SetUseEngineAnalytics(false);
    Helper().LogSongstart("Song A");
    Helper().LogClickItem(ClickItem::FinishGame);
    Helper().LogClickItem(ClickItem::ReplayLastSong);
    EXPECT_TRUE(Sink().customEvents.empty());
    EXPECT_EQ(Sink().namedEvents, (std::vector<std::string>{"Finish Game", "Replay last song"}));
}

TEST_F(AnalyticsHelperTest, TheAppReportsItselfActiveAtStartAndOnEveryReturn) {
    // Holding the initialisation back makes the moment between asking for the SDK and having it
    // visible: one initialisation has been requested, but no activation has been sent until the
    // completion is released by hand.
    Sink().holdSocialInitialization = true;
    Helper().Start();
    EXPECT_EQ(Sink().socialInitializations, 1);
    EXPECT_EQ(Sink().activations, 0) << "not before the SDK is up";
    Sink().CompleteSocialInitialization();
    EXPECT_EQ(Sink().activations, 1);
    // A return from the background activates again, taking the count from 1 to 2, without a second
    // initialisation.
    host.SendToBackground();
    host.ReturnToForeground();
    EXPECT_EQ(Sink().activations, 2);
    EXPECT_EQ(Sink().socialInitializations, 1) << "an initialised SDK is not started again";
    Helper().Start();
    EXPECT_EQ(Sink().activations, 2) << "started once";
}

TEST_F(AnalyticsHelperTest, AMissingDependencyOfTheSecondServiceIsLogged) {
    // The capture has to exist before Start, because the message is logged while the helper
    // starts.
    engine::LogCapture capture;
    Sink().dependencyStatus = "UnavailableUpdaterequired";
    Helper().Start();
    EXPECT_TRUE(
        capture.Contains("Could not resolve all analytics dependencies: "
                         "UnavailableUpdaterequired"));
}

}  // namespace
}  // namespace vandor::keyfall
