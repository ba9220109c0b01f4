/*
 * Drives the daily reward from a start of the game to the claim. A start makes the home scene
 * compare a stored record with a fake clock, a popup may open, and a click on the current step's
 * button pays out and writes a new record. The tests steer two main inputs: the clock's local time
 * and a preference string such as "2026-01-15 09:00:00_0", whose tail is the index of the claimed
 * step. Start and Claim both step two frames, so the popup is looked up again only after it has
 * had time to open or close.
 */
#include "screens/dailyreward/DailyRewardPopUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "records/GameConsts.h"
#include "screens/ScreensFixture.h"
#include "screens/home/HomeSceneController.h"

namespace vandor::keyfall {
namespace {

using namespace std::chrono;

// The home screen's check at each start, the popup it opens, and the claim.
struct DailyRewardTest : ScreensFixture {
    // Both scenes are registered before anything opens, as the home scene has to be able to bring
    // up the popup. The player begins with 100 diamonds, the base of the balances checked below.
    DailyRewardTest() {
        stack.Register<HomeSceneController>("HomeUI");
        stack.Register<DailyRewardPopUp>("DailyRewardPopUp");
        SetCatalogue(std::string(kCatalogueHeader) +
                     "1,First,Someone,,1,first,0,0,120,480,1.0,,0\n");
        StartPlayer(100);
        SetToday(2026y / January / 15);
    }
    void SetToday(year_month_day day, hours at = hours{9}) {
        host.Clock().SetLocalNow(local_days{day} + at);
    }
    std::string Stored() { return host.Preferences().GetString(GameConsts::KEY_DAILY_REWARD); }
    void Store(const std::string& text) {
        host.Preferences().SetString(GameConsts::KEY_DAILY_REWARD, text);
    }
    // What a start of the game does: the home screen is set up and checks.
    void Start() {
        // The first call opens the home scene, whose setup runs the check. Later calls find the
        // controller already there and run the check on it directly.
        if (auto* home = stack.FindAs<HomeSceneController>("HomeUI")) {
            home->CheckDailyReward();
        } else {
            scenes.OpenScene(Scenes::HomeUI, {}, false);
        }
        host.StepFrames(2);
    }
    // IsOpen is asked first, so null means that the popup is not open, whatever FindAs would
    // return. Fetch the pointer again after each Start or Claim.
    DailyRewardPopUp* Popup() {
        return stack.IsOpen("DailyRewardPopUp") ? stack.FindAs<DailyRewardPopUp>("DailyRewardPopUp")
                                                : nullptr;
    }
    // A switched-off row reads as "hidden", so one comparison covers both type and visibility.
    // Claimed steps read "0", the current one "1" and later ones "2": with step 3 current, seven
    // rows give 0 0 0 1 2 2 2.
    std::vector<std::string> Types(DailyRewardPopUp& popup) {
        std::vector<std::string> types;
        for (const auto& item : popup.Items()) {
            types.push_back(item->Root().ActiveSelf() ? item->DailyType() : "hidden");
        }
        return types;
    }
    void Claim(DailyRewardPopUp& popup) {
        popup.Item(static_cast<std::size_t>(popup.DayIndex())).ClaimButton().Click();
        host.StepFrames(2);
    }
    // The configuration is optional, so it is created on first use. Tests change it before Start,
    // so that the popup is built from the new values.
    GameConfigModel& Config() {
        auto& configs = host.Context().Get<GameManager>().GameConfigs();
        if (!configs) {
            configs.emplace();
        }
        return *configs;
    }
};

TEST_F(DailyRewardTest, FirstStartOffersStepZeroAndTheClaimStoresToday) {
    Start();
    DailyRewardPopUp* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->DayIndex(), 0);
    EXPECT_EQ(popup->StringDateAndIndex(), "2026-01-15 09:00:00_0");
    EXPECT_EQ(Types(*popup), (std::vector<std::string>{"1", "2", "2", "2", "2", "2", "2"}));
    const std::vector<std::string> amounts{"x5", "x10", "x10", "x10", "x15", "x20", "x25"};
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        EXPECT_EQ(popup->Item(i).Diamond().GetText(), amounts[i]);
        // Only the current step has a click handler, so later steps cannot be claimed ahead of
        // their day.
        EXPECT_EQ(popup->Item(i).ClaimButton().HasOnClick(), i == 0);
        EXPECT_FALSE(popup->Item(i).CompletedClaim().ActiveSelf());
    }
    EXPECT_EQ(popup->Item(1).ClaimSprite().Sprite()->color, DailyRewardItemView::kDisabledTint);
    EXPECT_EQ(reports.resetTags, (std::vector<std::string>{"daily"}));

    // Step 0 pays 5 diamonds, 100 + 5 = 105, and the record written is the same text the popup
    // gave as its date and index.
    Claim(*popup);
    EXPECT_EQ(Profile().CurrentDiamond(), 105);
    EXPECT_EQ(Stored(), "2026-01-15 09:00:00_0");
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(reports.entries.back(), "event:Daily reward:Day=2026-01-15 09:00:00_0");
}

TEST_F(DailyRewardTest, TheDayAfterTheLastStepStartsTheCycleAgain) {
    // Index 6 is the last of seven steps, so the next one wraps to 0. Only twelve hours lie
    // between this claim and 09:00 today: the calendar day counts, not 24 elapsed hours.
    Store("2026-01-14 21:00:00_6");
    Start();
    DailyRewardPopUp* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->DayIndex(), 0);
    for (const auto& item : popup->Items()) {
        EXPECT_TRUE(item->DiamondObj().ActiveSelf());
        EXPECT_FALSE(item->Diamond().GetText().empty());
    }
}

TEST_F(DailyRewardTest, NewYearsDayBringsTheNextStep) {
    SetToday(2026y / December / 31, hours{23});
    Store("2026-12-30 08:00:00_1");
    Start();
    ASSERT_NE(Popup(), nullptr);
    Claim(*Popup());
    EXPECT_EQ(Stored(), "2026-12-31 23:00:00_2");

    // One hour after the last claim the year changes. Comparing only the day of the month or of
    // the year would see the date go back from 31 or 365 to 1; with full dates, step 2 is followed
    // by step 3.
    SetToday(2027y / January / 1, hours{0});
    Start();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->DayIndex(), 3);
    EXPECT_EQ(Types(*Popup()), (std::vector<std::string>{"0", "0", "0", "1", "2", "2", "2"}));
    EXPECT_TRUE(Popup()->Item(0).CompletedClaim().ActiveSelf());
}

TEST_F(DailyRewardTest, ASecondStartOnTheClaimedDayShowsNothing) {
    Start();
    Claim(*Popup());
    // Fourteen hours after the claim it is still the same date, so no step is due.
    SetToday(2026y / January / 15, hours{23});
    engine::LogCapture log;
    Start();
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(log.Contains("Hack detected. Congratulation ;). Enjoy your gift."));
    EXPECT_EQ(Profile().CurrentDiamond(), 105);
}

TEST_F(DailyRewardTest, ClosingWithoutClaimingBringsTheSameStepBack) {
    // The last claim is five days old. Missed days neither reset the cycle nor skip steps: the
    // next one is 2 + 1 = 3. Closing leaves the record as it was, so the following day offers step
    // 3 again.
    Store("2026-01-10 08:00:00_2");
    Start();
    ASSERT_NE(Popup(), nullptr);
    Popup()->CloseButton().Click();
    host.StepFrames(2);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Stored(), "2026-01-10 08:00:00_2");
    EXPECT_EQ(Profile().CurrentDiamond(), 100);

    SetToday(2026y / January / 16);
    Start();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->DayIndex(), 3);
}

TEST_F(DailyRewardTest, FiveAmountsSetUpFiveRowsAndWrapAfterTheFifth) {
    // Seven rows exist but only five amounts, so the last two rows hide. The stored 3 leads to
    // step 4, which pays 5; the day after, 4 + 1 reaches the number of amounts and wraps to 0.
    Config().dailyrewardDiamonds = {1, 2, 3, 4, 5};
    Store("2026-01-14 08:00:00_3");
    Start();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Types(*Popup()),
              (std::vector<std::string>{"0", "0", "0", "0", "1", "hidden", "hidden"}));
    Claim(*Popup());
    EXPECT_EQ(Profile().CurrentDiamond(), 105);

    SetToday(2026y / January / 16);
    Start();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->DayIndex(), 0);
}

TEST_F(DailyRewardTest, AClockSetBackGivesNothingUntilItPassesTheClaimedDay) {
    // The claimed date lies ahead of today, the 15th. Even 22:00 on the 20th, later than the
    // claim's 08:00, gives nothing; midnight on the 21st brings step 1 + 1 = 2.
    Store("2026-01-20 08:00:00_1");
    engine::LogCapture log;
    Start();
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(log.Contains("Hack detected"));
    SetToday(2026y / January / 20, hours{22});
    Start();
    EXPECT_EQ(Popup(), nullptr);
    SetToday(2026y / January / 21, hours{0});
    Start();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->DayIndex(), 2);
}

TEST_F(DailyRewardTest, AClaimPaysTheStepsLivesAndOnlyOnce) {
    // Lives and diamonds are matched by index: step 3 pays 10 diamonds and 3 lives, while step 0
    // has no lives and hides that part of its row.
    Config().dailyrewardDiamonds = {5, 10, 10, 10};
    Config().dailyrewardLives = {0, 0, 0, 3};
    Store("2026-01-14 08:00:00_2");
    const int lives = Profile().CurrentLife();
    Start();
    ASSERT_NE(Popup(), nullptr);
    DailyRewardItemView& item = Popup()->Item(3);
    EXPECT_TRUE(item.Lives().ActiveSelf());
    EXPECT_EQ(item.liveReward, 3);
    EXPECT_FALSE(Popup()->Item(0).Lives().ActiveSelf());
    // Two taps before the popup has gone.
    item.ClaimButton().Click();
    item.ClaimButton().Click();
    host.StepFrames(2);
    // A second payment would show here as six more lives and 120 diamonds.
    EXPECT_EQ(Profile().CurrentLife(), lives + 3);
    EXPECT_EQ(Profile().CurrentDiamond(), 110);
}

TEST_F(DailyRewardTest, APopupWithoutADayCloses) {
    engine::LogCapture log;
    // This opens the popup directly, past the home screen's check, with text that holds no day. It
    // has to close by itself and leave a warning.
    scenes.OpenPopup(Scenes::DailyRewardPopUp, std::string("no day here"));
    host.StepFrames(2);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "without a day"));
}

}  // namespace
}  // namespace vandor::keyfall
