/*
 * Checks which ad is shown, when, and who gets the answer, with two scripted ad networks in place
 * of real ones. A script sets how long a load takes to fill and whether a video is watched to its
 * end. A test scripts the networks, starts the helper, makes a request and moves the clock, then
 * compares the counts of loads and shows and the answers received. Scripts for the opening loads
 * have to be set before the start, since starting makes those loads. A request for a video checks
 * once a second, up to five times, before it turns to substitutes.
 */
#include "services/AdHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/AdsFixture.h"

namespace vandor::keyfall {
namespace {

using backends::headless::AdScript;
using platform::AdFormat;

// No fill time means that the load never becomes ready. The second value would matter only once an
// ad is shown.
constexpr AdScript kNever{std::nullopt, true};

struct AdHelperTest : AdsFixture {};

TEST_F(AdHelperTest, StartingLoadsTheVideoTheInterstitialAndTheSplashInThatOrder) {
    Start();
    // The assertion stops the test before the indexing below could run past the end of the list.
    ASSERT_EQ(PrimaryNet().LoadsMade().size(), 3u);
    EXPECT_EQ(PrimaryNet().Key(), "primary-key");
    EXPECT_EQ(PrimaryNet().LoadsMade()[0].unitId, "unit-video");
    EXPECT_EQ(PrimaryNet().LoadsMade()[1].unitId, "unit-inter");
    EXPECT_EQ(PrimaryNet().LoadsMade()[2].unitId, "unit-splash");
    EXPECT_EQ(SecondaryNet().Key(), "secondary-key");
    // The secondary network loads at the start too, so its substitutes can be ready before the
    // primary network fails.
    EXPECT_EQ(SecondaryNet().Loads(AdFormat::Interstitial), 1);
    EXPECT_EQ(SecondaryNet().Loads(AdFormat::RewardedVideo), 1);
}

TEST_F(AdHelperTest, TestModeUsesTheTestUnitOfEachFormat) {
    AdSettings settings = Settings();
    settings.testAd = true;
    Start(settings);
    Ads().ShowBanner();
    std::vector<std::string> units;
    for (const auto& load : PrimaryNet().LoadsMade()) {
        units.push_back(load.unitId);
    }
    // "test-inter" is there twice because the interstitial and the splash are loaded separately
    // but share one test unit. The banner comes last, as it loads only when asked for.
    EXPECT_EQ(units,
              (std::vector<std::string>{"test-video", "test-inter", "test-inter", "test-banner"}));
    EXPECT_EQ(Ads().RewardVideoUnit(), "test-video") << "the field is overwritten";
    EXPECT_EQ(Ads().SplashUnit(), "test-inter");
}

TEST_F(AdHelperTest, AVideoReadyAtOnceShowsWithoutTheLoadingIndicator) {
    Start();
    Ads().UserChoseToWatchAd(Answering(answers));
    // The show happens inside the request itself, before the host makes a step. The answer comes a
    // step later, when the video closes.
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::RewardedVideo), 1);
    EXPECT_FALSE(LoadingShown());
    host.Step();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // One load came from the start and the second from the replacement.
    EXPECT_EQ(PrimaryNet().Loads(AdFormat::RewardedVideo), 2) << "a closed video is replaced";
}

// request     check 1s   check 2s   (ready 2.5s)   check 3s: shown
//    |----------|----------|-------------:-----------|
TEST_F(AdHelperTest, AVideoReadyAfterTwoAndAHalfSecondsStartsAtTheCheckAfterThree) {
    PrimaryNet().Script(AdFormat::RewardedVideo, {2.5f, true});
    Start();
    Ads().UserChoseToWatchAd(Answering(answers));
    EXPECT_TRUE(LoadingShown());
    // At 2.9 s the video has been ready for 0.4 s, but readiness is only looked at on whole
    // seconds. At 3.1 s the third check has passed.
    host.RunFor(2.9f);
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::RewardedVideo), 0);
    host.RunFor(0.2f);
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::RewardedVideo), 1);
    EXPECT_FALSE(LoadingShown());
    host.Step();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(AdHelperTest, WithNoVideoAnywhereTheReadyInterstitialGrantsTheRewardWhenClosed) {
    PrimaryNet().Script(AdFormat::RewardedVideo, kNever);
    SecondaryNet().Script(AdFormat::RewardedVideo, kNever);
    Start();
    Ads().UserChoseToWatchAd(Answering(answers));
    // Four checks have run by 4.9 s, and the fifth falls within the next 0.2 s.
    host.RunFor(4.9f);
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::Interstitial), 0) << "five checks come first";
    host.RunFor(0.2f);
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::Interstitial), 1);
    EXPECT_FALSE(LoadingShown());
    host.RunFor(1.0f);
    // Closing the interstitial counts as a reward here, although it is not a rewarded video.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(host.Device().toasts.empty());
}

TEST_F(AdHelperTest, TheSubstitutesAreTriedInTheirOrder) {
    // The three flags say which substitute can fill, and the three numbers say how often each must
    // then be shown.
    struct Case {
        const char* name;
        bool secondaryVideo;
        bool primaryInter;
        bool secondaryInter;
        int secondaryVideoShows;
        int primaryInterShows;
        int secondaryInterShows;
    };
    const Case cases[] = {
        {"the secondary video first", true, true, true, 1, 0, 0},
        {"then the primary interstitial", false, true, true, 0, 1, 0},
        {"then the secondary interstitial", false, false, true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // A new harness for each case starts the counts, the clock and the answers from zero.
        AdsHarness test;
        // The primary video never fills in any case, which forces the search for a substitute.
        test.PrimaryNet().Script(AdFormat::RewardedVideo, kNever);
        // A default AdScript fills, so each flag chooses between an ad that is ready and one that
        // never will be.
        test.SecondaryNet().Script(AdFormat::RewardedVideo, c.secondaryVideo ? AdScript{} : kNever);
        test.PrimaryNet().Script(AdFormat::Interstitial, c.primaryInter ? AdScript{} : kNever);
        test.SecondaryNet().Script(AdFormat::Interstitial, c.secondaryInter ? AdScript{} : kNever);
        test.Start();
        test.Ads().UserChoseToWatchAd(test.Answering(test.answers));
        // Six seconds cover the five checks and leave time for the substitute to close and answer.
        test.host.RunFor(6.0f);
        EXPECT_EQ(test.SecondaryNet().Shows(AdFormat::RewardedVideo), c.secondaryVideoShows)
            << c.name;
        EXPECT_EQ(test.PrimaryNet().Shows(AdFormat::Interstitial), c.primaryInterShows) << c.name;
        EXPECT_EQ(test.SecondaryNet().Shows(AdFormat::Interstitial), c.secondaryInterShows)
            << c.name;
        EXPECT_EQ(test.answers, std::vector<bool>{true}) << c.name;
    }
}

TEST_F(AdHelperTest, WithNoAdAnywhereTheAnswerIsFalseOnceAndTheToastShows) {
    PrimaryNet().ScriptAll(kNever);
    SecondaryNet().ScriptAll(kNever);
    Start();
    Ads().UserChoseToWatchAd(Answering(answers));
    // Just past the fifth check, when the attempt gives up.
    host.RunFor(5.2f);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(host.Device().toasts,
              std::vector<std::string>{"Please try again 5s Or turn on network and try again!"});
    EXPECT_FALSE(LoadingShown());
    // The extra ten seconds would bring out a second answer if the checks were still running.
    host.RunFor(10.0f);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AdHelperTest, AVideoClosedEarlyGivesNoAnswerAndIsReplaced) {
    // Ready at once, but closed before the reward is earned.
    PrimaryNet().Script(AdFormat::RewardedVideo, {0.0f, false});
    Start();
    Ads().UserChoseToWatchAd(Answering(answers));
    // Seven seconds go past the point where an unanswered request would give up, so the missing
    // toast shows that the attempt ended once the video was shown.
    host.RunFor(7.0f);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(PrimaryNet().Loads(AdFormat::RewardedVideo), 2);
    EXPECT_TRUE(host.Device().toasts.empty());
}

TEST_F(AdHelperTest, ANewRequestStopsTheAttemptBeforeIt) {
    // The video is ready at 3.5 s. The second request is made at 2 s and checks at 3 s and 4 s,
    // and the first would also have checked at 4 s, so both would reach a ready video by 4.2 s if
    // the first were still running.
    PrimaryNet().Script(AdFormat::RewardedVideo, {3.5f, true});
    Start();
    std::vector<bool> first;
    Ads().UserChoseToWatchAd(Answering(first));
    host.RunFor(2.0f);
    Ads().UserChoseToWatchAd(Answering(answers));
    host.RunFor(2.2f);
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::RewardedVideo), 1) << "one video for the two requests";
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(answers, std::vector<bool>{true});
}

// A shown video answers the request it was shown for and no other: callbacks stay
// registered, but every show sets its own first and the after-run ads set none.
TEST_F(AdHelperTest, AnAnswerReachesOnlyTheRequestWhoseAdWasShown) {
    // With these three ruled out, the secondary interstitial is the only ad left to answer the
    // request.
    PrimaryNet().Script(AdFormat::RewardedVideo, kNever);
    SecondaryNet().Script(AdFormat::RewardedVideo, kNever);
    PrimaryNet().Script(AdFormat::Interstitial, kNever);
    Start();
    std::vector<bool> first;
    Ads().UserChoseToWatchAd(Answering(first));
    host.RunFor(6.0f);
    ASSERT_EQ(SecondaryNet().Shows(AdFormat::Interstitial), 1);
    ASSERT_EQ(first, std::vector<bool>{true});
    // The secondary interstitial was reloaded; after a run it shows with no callback.
    Ads().ShowFullScreenAd();
    host.RunFor(0.5f);
    EXPECT_EQ(SecondaryNet().Shows(AdFormat::Interstitial), 2);
    // The answer count must stay at one, even though the same ad format on the same network has
    // now been shown twice.
    EXPECT_EQ(first, std::vector<bool>{true}) << "the earlier request hears nothing more";
}

TEST_F(AdHelperTest, AnEarnedPrimaryVideoAnswersTheLatestRequestOnly) {
    Start();
    std::vector<bool> first;
    Ads().UserChoseToWatchAd(Answering(first));
    // Long enough for the video to close, answer and be replaced, so the next request can show one
    // at once.
    host.RunFor(0.1f);
    ASSERT_EQ(first, std::vector<bool>{true});
    Ads().UserChoseToWatchAd(Answering(answers));
    ASSERT_EQ(PrimaryNet().Shows(AdFormat::RewardedVideo), 2) << "the replacement was ready";
    host.Step();
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(answers, std::vector<bool>{true});
}

// Result 1: the primary interstitial shows and is reloaded, but the reload never fills.
// Result 2: the secondary network's interstitial. Result 3: nothing is left.
TEST_F(AdHelperTest, ResultScreensInARowFallBackToTheSecondaryInterstitialThenNothing) {
    SecondaryNet().Script(AdFormat::Interstitial, {0.0f, true});
    Start();
    // The ads loaded by the start stay ready, since a new script affects only later loads. Each
    // network is left with exactly one interstitial to show.
    PrimaryNet().Script(AdFormat::Interstitial, kNever);
    SecondaryNet().Script(AdFormat::Interstitial, kNever);
    Ads().ShowFullScreenAd();
    host.Step();
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::Interstitial), 1);
    Ads().ShowFullScreenAd();
    host.Step();
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::Interstitial), 1);
    EXPECT_EQ(SecondaryNet().Shows(AdFormat::Interstitial), 1);
    Ads().ShowFullScreenAd();
    host.Step();
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::Interstitial), 1);
    EXPECT_EQ(SecondaryNet().Shows(AdFormat::Interstitial), 1);
}

TEST_F(AdHelperTest, ThePrimaryInterstitialAfterARunAnswersNoEarlierRequest) {
    PrimaryNet().Script(AdFormat::RewardedVideo, kNever);
    // With the secondary network empty, the primary interstitial has to take the place of the
    // video, and it is reloaded for the show after the run.
    SecondaryNet().ScriptAll(kNever);
    Start();
    Ads().UserChoseToWatchAd(Answering(answers));
    host.RunFor(6.0f);
    ASSERT_EQ(answers, std::vector<bool>{true}) << "the interstitial stood in for the video";
    Ads().ShowFullScreenAd();
    host.RunFor(0.5f);
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::Interstitial), 2);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(AdHelperTest, TheSplashShowsItsOwnAdThenTheInterstitialsAndNothingWhenOff) {
    // The first flag is the setting, the next two say which primary ads fill, and the numbers are
    // the expected shows for each source.
    struct Case {
        const char* name;
        bool showSplash;
        bool splashReady;
        bool interReady;
        int splashShows;
        int interShows;
        int secondaryShows;
    };
    const Case cases[] = {
        {"the splash interstitial", true, true, true, 1, 0, 0},
        {"the primary interstitial instead", true, false, true, 0, 1, 0},
        {"the secondary interstitial last", true, false, false, 0, 0, 1},
        {"showSplash off", false, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        AdsHarness test;
        AdSettings settings = Settings();
        settings.showSplash = c.showSplash;
        // The scripts are set by unit rather than by format, so the splash and the ordinary
        // interstitial can fill independently.
        test.PrimaryNet().ScriptUnit("unit-splash", c.splashReady ? AdScript{} : kNever);
        test.PrimaryNet().ScriptUnit("unit-inter", c.interReady ? AdScript{} : kNever);
        test.Start(settings);
        // Readiness follows the splash unit alone: in the second case the ordinary interstitial is
        // loaded and the answer is still false.
        EXPECT_EQ(test.Ads().IsInitedAndIsLoaded(), c.splashReady) << c.name;
        test.Ads().ShowSplashAd();
        EXPECT_EQ(test.PrimaryNet().ShowsOf("unit-splash"), c.splashShows) << c.name;
        EXPECT_EQ(test.PrimaryNet().ShowsOf("unit-inter"), c.interShows) << c.name;
        EXPECT_EQ(test.SecondaryNet().Shows(AdFormat::Interstitial), c.secondaryShows) << c.name;
    }
}

TEST_F(AdHelperTest, ReadyForTheStartupOnceTheSplashInterstitialIsLoaded) {
    // The network takes 1 s to initialize. The checks at 0.5 s and 1.1 s lie on either side of
    // that, and the splash fills without further delay.
    PrimaryNet().SetInitializeAfter(1.0f);
    Ads().Configure(Settings());
    EXPECT_FALSE(Ads().IsInitedAndIsLoaded());
    Ads().Start();
    host.RunFor(0.5f);
    EXPECT_FALSE(Ads().IsInitedAndIsLoaded());
    host.RunFor(0.6f);
    EXPECT_TRUE(Ads().IsInitedAndIsLoaded());
}

TEST_F(AdHelperTest, TheBannerShowsOnceFilledAndGoesWhenHidden) {
    PrimaryNet().Script(AdFormat::Banner, {0.5f, true});
    Start();
    Ads().ShowBanner();
    host.Step();
    // ShowBanner only starts the load. The banner appears by itself once it fills after 0.5 s.
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::Banner), 0);
    host.RunFor(0.6f);
    EXPECT_EQ(PrimaryNet().Shows(AdFormat::Banner), 1);
    EXPECT_EQ(PrimaryNet().LiveAds(AdFormat::Banner), 1);
    Ads().HideBanner();
    // LiveAds counts the ads that exist now, so hiding must remove the banner and not merely cover
    // it.
    EXPECT_EQ(PrimaryNet().LiveAds(AdFormat::Banner), 0);
    EXPECT_FALSE(Ads().IsBannerShown());
}

TEST_F(AdHelperTest, WithAdvertisingOffNothingStartsAndAVideoIsGrantedAtOnce) {
    AdSettings settings = Settings();
    settings.enabled = false;
    Start(settings);
    EXPECT_TRUE(PrimaryNet().LoadsMade().empty());
    EXPECT_TRUE(SecondaryNet().LoadsMade().empty());
    // Nothing will ever load, so waiting for the splash here would hold up the startup for good.
    EXPECT_TRUE(Ads().IsInitedAndIsLoaded()) << "the startup does not wait";
    Ads().UserChoseToWatchAd(Answering(answers));
    // The host makes no step in between, so the answer must come from within the request.
    EXPECT_EQ(answers, std::vector<bool>{true});
    Ads().ShowFullScreenAd();
    Ads().ShowSplashAd();
    Ads().ShowBanner();
    // Checked again because the show calls must not start a load either, not even the banner,
    // which is otherwise loaded on demand.
    EXPECT_TRUE(PrimaryNet().LoadsMade().empty());
}

TEST_F(AdHelperTest, TheConstructionDefaultsHoldTheTestSwitchesOn) {
    // Read before Configure is called, so these are the helper's own values and not those of any
    // settings.
    EXPECT_TRUE(Ads().FakeRating());
    EXPECT_TRUE(Ads().FakeUnclockSong());
    EXPECT_TRUE(Ads().TestAd());
    EXPECT_TRUE(Ads().ShowSplash());
    Ads().Configure(Settings());
    EXPECT_FALSE(Ads().FakeRating()) << "the deployed values replace them";
    EXPECT_FALSE(Ads().TestAd());
}

TEST(AdSettingsTest, ReadsTheDocumentAndRefusesWhatIsNotOne) {
    const auto read = ReadAdSettings(R"({"enabled":true,"bannerAndroid":"b","fakeRating":true})");
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->enabled);
    EXPECT_EQ(read->bannerAndroid, "b");
    EXPECT_TRUE(read->fakeRating);
    // The text leaves out showSplash, so the value can only come from the default.
    EXPECT_TRUE(read->showSplash) << "a missing key keeps its default";
    // Among the refused texts are an array where an object is needed, a string where a boolean
    // belongs, and a document cut off in the middle of a word.
    for (const char* bad : {"", "[1,2]", "{\"enabled\":\"yes\"}", "{\"enabled\":tru"}) {
        // Declared inside the loop, so a message from one bad text cannot pass for the next one's.
        std::string error;
        EXPECT_FALSE(ReadAdSettings(bad, &error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace vandor::keyfall
