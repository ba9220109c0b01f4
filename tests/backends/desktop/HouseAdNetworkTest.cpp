/*
 * Plays house ads frame by frame on the fixture's clock and checks which events reach the game,
 * what the card and the banner strip show, and which pages a tap opens. A test loads an ad, shows
 * it and lets frames run; the network hands its events over in those frames, not inside the call
 * that caused them, and they collect in one list in order of arrival. The full-window card and the
 * banner take their promotions from separate sources, which a test may replace before showing an
 * ad.
 */
#include "backends/desktop/ads/HouseAdNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backends/desktop/HouseAdsFixture.h"

namespace vandor::backends::desktop {
namespace {

using platform::AdEvent;
using platform::AdFormat;

struct HouseAdNetworkTest : HouseAdsFixture {
    HouseAdNetworkTest() {
        card.SetPromotionSource([] {
            return std::optional<HousePromotion>(
                {"Try the new boards", "InGame/Skin2/ingame_bg", "https://promo.test/skins"});
        });
        banner.SetPromotionSource([] {
            return std::optional<HousePromotion>({"Play every day", "", ""});
        });
    }
    // Frames of the host: the card's countdown, then the network's events.
    void RunFor(float seconds) {
        const float end = clock.RealtimeSinceStartup() + seconds;
        // The small tolerance absorbs float rounding: a sum of frame steps that lands just short
        // of the end would otherwise run one frame too many.
        while (clock.RealtimeSinceStartup() + 1e-6f < end) {
            // The clock moves first so the card counts the new time, and the pump comes last so
            // that events from this frame's countdown can go out in the same frame.
            clock.Advance();
            card.Update();
            network.Pump();
        }
    }
    std::unique_ptr<platform::Ad> Loaded(AdFormat format) {
        // The callback writes into this fixture, so the returned ad must not outlive it. The
        // single frame run next delivers the Loaded event, which is why each expected list starts
        // with it.
        auto ad = network.Load(format, "unit", [this](AdEvent event) { events.push_back(event); });
        RunFor(clock.FrameSeconds());
        return ad;
    }

    std::vector<AdEvent> events;
};

TEST_F(HouseAdNetworkTest, ARewardedVideoIsEarnedWhenItsCountdownEnds) {
    auto ad = Loaded(AdFormat::RewardedVideo);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_TRUE(card.IsShowing());
    EXPECT_EQ(card.Message().GetText(), "Try the new boards");
    EXPECT_EQ(card.Picture().Sprite()->image, "InGame/Skin2/ingame_bg");
    RunFor(0.1f);
    EXPECT_EQ(card.Countdown().GetText(), "Reward in 5 s");
    // Together with the 0.1 s above this stops 0.1 s before the countdown's end; the next 0.2 s
    // carries it 0.1 s past.
    RunFor(HouseAdCard::kSeconds - 0.2f);
    EXPECT_TRUE(card.IsShowing());
    RunFor(0.2f);
    EXPECT_FALSE(card.IsShowing());
    EXPECT_EQ(events, (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Opened, AdEvent::EarnedReward,
                                            AdEvent::Closed}));
    EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
}

TEST_F(HouseAdNetworkTest, ClosingEarlyForfeitsTheRewardAndATapOpensThePromotion) {
    auto ad = Loaded(AdFormat::RewardedVideo);
    ad->Show();
    RunFor(1.0f);
    // A point on the card away from its close button.
    card.Tap({540.0f, 1000.0f});
    EXPECT_EQ(device.openedUrls, std::vector<std::string>{"https://promo.test/skins"});
    EXPECT_TRUE(card.IsShowing()) << "the promotion's link leaves the card up";
    card.Tap(card.CloseButtonCentre());
    RunFor(0.1f);
    EXPECT_FALSE(card.IsShowing());
    EXPECT_EQ(events, (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Opened, AdEvent::Closed}));
}

TEST_F(HouseAdNetworkTest, AnInterstitialClosesByItselfWithoutAReward) {
    auto ad = Loaded(AdFormat::Interstitial);
    ad->Show();
    RunFor(0.1f);
    EXPECT_EQ(card.Countdown().GetText(), "Closes in 5 s");
    RunFor(HouseAdCard::kSeconds);
    EXPECT_EQ(events, (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Opened, AdEvent::Closed}));
}

TEST_F(HouseAdNetworkTest, AnAdDestroyedWhileShownSendsNothingMore) {
    auto ad = Loaded(AdFormat::RewardedVideo);
    ad->Show();
    // No frame has run since Show, so Opened is still waiting and must be dropped along with the
    // reward and the close.
    ad.reset();
    RunFor(HouseAdCard::kSeconds + 0.5f);
    EXPECT_FALSE(card.IsShowing());
    EXPECT_EQ(events, std::vector<AdEvent>{AdEvent::Loaded});
}

TEST_F(HouseAdNetworkTest, WithoutAPromotionTheCardStillCountsDownAndAnAddressIsNoPicture) {
    card.SetPromotionSource([] {
        // A web address as the picture leaves the sprite's image name empty, and the empty link
        // makes the tap open nothing.
        return std::optional<HousePromotion>({"Web picture", "https://promo.test/a.png", ""});
    });
    auto ad = Loaded(AdFormat::Interstitial);
    ad->Show();
    EXPECT_EQ(card.Picture().Sprite()->image, "");
    card.Tap({540.0f, 1000.0f});
    EXPECT_TRUE(device.openedUrls.empty()) << "no link, nothing opens";
    // With no source at all the card must still come up with some text. The first ad's card is
    // closed beforehand so that the next one can be shown.
    card.SetPromotionSource(nullptr);
    card.Close();
    RunFor(0.1f);
    auto next = Loaded(AdFormat::Interstitial);
    next->Show();
    EXPECT_TRUE(card.IsShowing());
    EXPECT_FALSE(card.Message().GetText().empty());
}

// The result screen replaces its banner by loading a new one before the old is dropped.
TEST_F(HouseAdNetworkTest, ABannerShowsUntilItsAdIsDestroyedAndANewerOneKeepsTheStrip) {
    auto first = Loaded(AdFormat::Banner);
    EXPECT_FALSE(banner.IsShowing()) << "not before it is shown";
    first->Show();
    EXPECT_TRUE(banner.IsShowing());
    EXPECT_EQ(banner.Message().GetText(), "Play every day");
    EXPECT_FALSE(card.IsShowing()) << "a banner is no full-window card";

    // Both banners are alive here, so destroying the first must not hide a strip that now belongs
    // to the second.
    auto second = Loaded(AdFormat::Banner);
    second->Show();
    first.reset();
    EXPECT_TRUE(banner.IsShowing()) << "the newer banner holds the strip";
    second.reset();
    EXPECT_FALSE(banner.IsShowing());
}

// Like a network's banner, the strip takes the taps that fall on it and opens its page.
TEST_F(HouseAdNetworkTest, ATapOnTheBannerOpensItsPromotionAndTapsBesideItAreTheScreens) {
    struct Case {
        const char* name;
        std::string link;
        bool shown;
        engine::Vec2 point;
        bool taken;
        std::vector<std::string> opened;
    };
    // Half the strip's height falls inside it, while y = 1000 lies outside.
    const engine::Vec2 onIt{540.0f, HouseAdBanner::kHeight / 2.0f};
    const engine::Vec2 beside{540.0f, 1000.0f};
    const std::vector<Case> cases = {
        {"on it", "https://promo.test/daily", true, onIt, true, {"https://promo.test/daily"}},
        {"beside it", "https://promo.test/daily", true, beside, false, {}},
        {"hidden", "https://promo.test/daily", false, onIt, false, {}},
        {"no page", "", true, onIt, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device is shared by the cases, so pages opened by an earlier one must not count.
        device.openedUrls.clear();
        // The source holds a reference to the case, which stays valid because the table outlives
        // the loop and each pass installs a new source.
        banner.SetPromotionSource([&c] {
            return std::optional<HousePromotion>({"Play every day", "", c.link});
        });
        // Destroyed at the end of each pass, which takes the strip down again; the hidden case
        // relies on that.
        auto ad = Loaded(AdFormat::Banner);
        if (c.shown) {
            ad->Show();
        }
        // The result tells whether the strip took the tap: with no page to open it still does, so
        // the screen beneath doesn't get it.
        EXPECT_EQ(banner.Tap(c.point), c.taken);
        EXPECT_EQ(device.openedUrls, c.opened);
    }
}

}  // namespace
}  // namespace vandor::backends::desktop
