// The continue popup: its countdown, the stars it shows, and each way out of it
// (diamonds, a video, time out, the Back key).

#include "gameplay/match/ContinuePopUpController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/match/MatchFixture.h"
#include "gameplay/run/Counter.h"

namespace vandor::keyfall {
namespace {

using Journal = std::vector<std::string>;

// The continue count must be exactly 1, so this holds after the first continue of a run and not
// after a second. A closed popup alone would not do, because a finished run closes it too; the
// count is what tells the two apart.
bool Resumed(MatchHarness& game) {
    return game.Game()->Gameplay().State().numContinue == 1 &&
           !game.stack.IsOpen("ContinuePopup") && game.Board().canTouch;
}

struct ContinuePopupTest : MatchFixture {
    // The popup is built by losing a real run, so this has to come before Countdown(), which
    // dereferences the popup found on the stack.
    void OpenPopup(int stars = 0) { LoseWithPopup(stars); }
    CountdownView& Countdown() { return Popup()->Countdown(); }
};

TEST_F(ContinuePopupTest, TheCountdownShowsEightToZeroOneSecondApartThenEndsTheRun) {
    OpenPopup();
    EXPECT_EQ(Countdown().Label().GetText(), "8");
    // The ring starts empty; the frame that opened the popup may have moved it once.
    EXPECT_LE(Countdown().RingFill(), kFrame / 8.0f);
    std::vector<std::string> shown{"8"};
    float fill = 0.0f;
    // Two samples a second tell a steady label from one that changes early. Half way through
    // second 3, for example, the label must still read "6" while the ring has grown; at the full
    // second it becomes "5".
    for (int second = 1; second <= 8; ++second) {
        RunFor(0.5f);
        EXPECT_EQ(Countdown().Label().GetText(), shown.back())
            << "half way through second " << second;
        EXPECT_GT(Countdown().RingFill(), fill);
        fill = Countdown().RingFill();
        RunFor(0.5f);
        shown.push_back(Countdown().Label().GetText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_FLOAT_EQ(Countdown().RingFill(), 1.0f);
    // The label and the ring belong to the popup, so their last values are read before this extra
    // 0.2 s lets it close and the result screen open.
    RunFor(0.2f);
    EXPECT_FALSE(stack.IsOpen("ContinuePopup"));
    // "ResultUI game" means the result screen was handed the game controller, not a text. Take()
    // also empties the journal, so a later check sees new openings alone.
    EXPECT_EQ(Take(), Journal{"ResultUI game"});
    EXPECT_EQ(analytics.clicks, std::vector<std::string>{"Finish Game"});
}

TEST_F(ContinuePopupTest, StoppingTheCountdownNeverEndsTheRun) {
    OpenPopup();
    RunFor(2.0f);
    Countdown().StopCountdown();
    // Two of the eight seconds are used, so the label stays at 6. Ten more seconds outlast the six
    // that were left, which a countdown still running would not survive.
    RunFor(10.0f);
    EXPECT_EQ(Countdown().Label().GetText(), "6");
    EXPECT_TRUE(stack.IsOpen("ContinuePopup"));
    EXPECT_TRUE(Take().empty());
}

struct DiamondCase {
    const char* name;
    int diamonds;
    bool continues;
    // The diamonds left after the click, whether or not the purchase went through.
    int balance;
};

TEST(ContinuePopup, DiamondsBuyTheContinueOnlyWhenThereAreEnough) {
    constexpr int kPrice = MatchHarness::kPrice;
    // With a price of 10, 25 diamonds leave 15 and 10 leave 0, so a balance equal to the price is
    // enough. With 9 nothing is taken and 9 remain.
    const DiamondCase cases[] = {
        {"enough", 25, true, 25 - kPrice},
        {"exactly enough", kPrice, true, 0},
        {"too few", kPrice - 1, false, kPrice - 1},
    };
    for (const DiamondCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, since the configuration allows one continue per game and
        // the clicks and balance of one case would show in the next.
        MatchHarness test;
        test.LoseWithPopup();
        EXPECT_EQ(test.Popup()->PriceToContinue(), kPrice);
        EXPECT_EQ(test.Popup()->Layout().lbPriceToContinue->GetText(), std::to_string(kPrice));
        // The balance changes while the popup is already open, so the purchase has to go by the
        // diamonds held at the click.
        test.Profile().SetCurrentDiamond(c.diamonds);
        test.RunFor(1.0f);
        test.Popup()->Layout().btnContinueByDiamond->Click();
        test.RunFor(0.1f);
        EXPECT_EQ(test.Profile().CurrentDiamond(), c.balance);
        if (c.continues) {
            EXPECT_TRUE(Resumed(test));
            EXPECT_EQ(test.analytics.clicks, std::vector<std::string>{"Continue Game"});
            test.RunFor(0.5f);
            EXPECT_EQ(test.Game()->Gameplay().CurrentGameStage(), GameState::Continue)
                << "the next tap resumes the run";
        } else {
            EXPECT_TRUE(test.stack.IsOpen("ContinuePopup"));
            EXPECT_FALSE(test.Popup()->Countdown().IsCounting()) << "the countdown stops";
            // Longer than the whole eight-second countdown, so a countdown that had merely been
            // delayed would have ended the run by now.
            test.RunFor(10.0f);
            EXPECT_TRUE(test.stack.IsOpen("ContinuePopup")) << "and the run waits";
            EXPECT_TRUE(test.analytics.clicks.empty());
        }
        EXPECT_TRUE(test.Take().empty()) << "no result screen";
    }
}

TEST_F(ContinuePopupTest, ThePriceIsTheConfiguredOneWhenThePopupWasFirstBuilt) {
    OpenPopup();
    // The first popup is left through a video so that the run goes on and can be lost a second
    // time in the same game.
    Popup()->Layout().btnContinueByWatchAds->Click();
    video.Answer(true);
    RunFor(0.1f);
    ASSERT_FALSE(stack.IsOpen("ContinuePopup"));
    config.startingPriceToContinue = 99;
    // The video has used the one continue allowed. Without the higher limit the next game over
    // would open the result screen and there would be no popup whose price could be read.
    config.maxContinuePerGame = 2;
    RunFor(1.0f);
    Game()->Gameplay().ProcessGameOverEvent();
    ASSERT_TRUE(stack.IsOpen("ContinuePopup"));
    // The configuration now says 99, yet the popup keeps the 10 it was built with, both in the
    // value and in the label.
    EXPECT_EQ(Popup()->PriceToContinue(), kPrice);
    EXPECT_EQ(Popup()->Layout().lbPriceToContinue->GetText(), std::to_string(kPrice));
}

TEST_F(ContinuePopupTest, AnEarnedVideoContinuesTheRunAndMarksThePlay) {
    OpenPopup();
    Popup()->Layout().btnContinueByWatchAds->Click();
    EXPECT_EQ(video.asked, 1);
    RunFor(1.0f);
    EXPECT_TRUE(Countdown().IsCounting()) << "the countdown runs while the video is asked for";
    // The scripted video keeps the callback until this call, which gives the test a full second in
    // which the request is open and the countdown can be watched.
    video.Answer(true);
    RunFor(0.1f);
    EXPECT_TRUE(Resumed(*this));
    EXPECT_EQ(analytics.clicks,
              (std::vector<std::string>{"Continue Game", "Reward ad Continue Game"}));
    EXPECT_TRUE(Session().songFromClickRewardVideoAd);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ContinuePopupTest, AVideoNotEarnedChangesNothingAndTheCountdownStillEndsTheRun) {
    OpenPopup();
    Popup()->Layout().btnContinueByWatchAds->Click();
    video.Answer(false);
    EXPECT_TRUE(stack.IsOpen("ContinuePopup"));
    EXPECT_TRUE(Countdown().IsCounting());
    EXPECT_FALSE(Session().songFromClickRewardVideoAd);
    // Eight seconds of countdown and 0.2 s for the popup to close. The refused video gives no
    // extra time and uses no continue.
    RunFor(8.2f);
    EXPECT_EQ(Take(), Journal{"ResultUI game"});
    EXPECT_EQ(Game()->Gameplay().State().numContinue, 0);
}

TEST_F(ContinuePopupTest, AVideoEarnedAfterThePopupClosedDoesNotResumeTheEndedRun) {
    OpenPopup();
    Popup()->Layout().btnContinueByWatchAds->Click();
    RunFor(8.2f);
    ASSERT_EQ(Take(), Journal{"ResultUI game"});
    // The callback outlives the popup that passed it on, so the answer arrives after the result
    // screen has opened. It must change neither the continue count nor the session's mark.
    video.Answer(true);
    EXPECT_EQ(Game()->Gameplay().State().numContinue, 0);
    EXPECT_FALSE(Session().songFromClickRewardVideoAd);
}

TEST_F(ContinuePopupTest, TheBackKeyEndsTheRun) {
    OpenPopup();
    RunFor(1.0f);
    EXPECT_TRUE(stack.Back());
    RunFor(0.2f);
    EXPECT_FALSE(stack.IsOpen("ContinuePopup"));
    // The board's input is closed while the popup is up and has to be open again afterwards, even
    // though the run is over.
    EXPECT_TRUE(Board().canTouch);
    EXPECT_EQ(Take(), Journal{"ResultUI game"});
    EXPECT_EQ(analytics.clicks, std::vector<std::string>{"Finish Game"});
}

struct StarCase {
    int stars;
    int shown;  // star images; 0: none and no text
};

TEST(ContinuePopup, TheStarsToReachAndTheTilesLeftToThemAreShown) {
    // The row shows the star being aimed at: none reached shows 1, two reached show 3. With all
    // five reached there is no next star, so the row and its text are both hidden.
    for (const StarCase& c : {StarCase{0, 1}, StarCase{2, 3}, StarCase{5, 0}}) {
        SCOPED_TRACE(c.stars);
        MatchHarness test;
        test.LoseWithPopup(c.stars);
        const ContinuePopupLayout& layout = test.Popup()->Layout();
        EXPECT_FALSE(layout.crownView->ActiveSelf());
        EXPECT_FALSE(layout.lbEncourageMessage->ActiveSelf());
        if (c.shown == 0) {
            EXPECT_FALSE(layout.starView->ActiveSelf());
            EXPECT_FALSE(layout.lbSupportiveMessage->ActiveSelf());
            continue;
        }
        ASSERT_TRUE(layout.starView->ActiveSelf());
        EXPECT_EQ(layout.starView->ShownCount(), c.shown);
        for (int i = 0; i < layout.starView->StarCount(); ++i) {
            EXPECT_EQ(layout.starView->Star(i).ActiveSelf(), i < c.shown) << i;
        }
        // The expected number is asked of the game instead of written down, because it depends on
        // the song and on how far the lost run got. It must be above zero for the sentence to make
        // sense.
        const int left = test.Game()->Gameplay().GetNumTileTillNextStar(c.stars);
        EXPECT_GT(left, 0);
        ASSERT_TRUE(layout.lbSupportiveMessage->ActiveSelf());
        EXPECT_EQ(layout.lbSupportiveMessage->GetText(),
                  "Only " + std::to_string(left) + " tiles to the next star");
    }
}

TEST(ContinuePopupStars, ShowsTheFirstStarsAndIgnoresMoreThanItHas) {
    ContinuePopupStars stars("Stars");
    stars.ShowNumRecord(2, false);
    EXPECT_EQ(stars.ShownCount(), 2);
    // A number beyond the row is ignored as a whole, not cut down to five, so the two stars from
    // the call before stay.
    stars.ShowNumRecord(6, true);
    EXPECT_EQ(stars.ShownCount(), 2) << "six is more than the row has";
    stars.ShowNumRecord(5, true);
    EXPECT_EQ(stars.ShownCount(), 5);
}

}  // namespace
}  // namespace vandor::keyfall
