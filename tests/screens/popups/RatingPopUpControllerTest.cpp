/*
 * Checks the star rating popup: which stars a tap lights, when the popup closes and whether a
 * store page opens. A tap that changes the rating starts a one-second timer anew; when it runs out
 * the popup closes, and four or five stars open the store page. The rate button acts without that
 * wait: a high rating goes to the store, a low one unfolds the feedback answers and stops the
 * timer. Sending an answer closes the popup after a delay of its own. Opened pages are read from
 * the device's list.
 */
#include "screens/popups/RatingPopUpController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/DeploymentSettings.h"
#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

struct RatingPopUpTest : ScreensFixture {
    RatingPopUpTest() {
        stack.Register<RatingPopUpController>("RatePopUp");
        engine::Localization& texts = host.Context().Get<engine::Localization>();
        texts.Load({{"Key", "English"},
                    {"pu_rate_star1", "One"},
                    {"pu_rate_star2", "Two"},
                    {"pu_rate_star3", "Three"},
                    {"pu_rate_star4", "Four"},
                    {"pu_rate_star5", "Five"}});
        DeploymentSettings& settings = host.Context().Get<DeploymentSettings>();
        // The link is these two strings joined with nothing between, so the first needs its
        // closing slash.
        settings.storePageURL = "https://store.test/app/";
        settings.packageAppToRating = "com.test.game";
        // A screen under the popup, which a close must leave alone.
        scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    }
    RatingPopUpController& Open() {
        scenes.OpenPopup(Scenes::RatePopUp);
        host.StepFrames(2);
        auto* popup = stack.FindAs<RatingPopUpController>("RatePopUp");
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    bool IsOpen() { return stack.IsOpen("RatePopUp"); }
    std::vector<bool> Lit(RatingPopUpController& popup) {
        std::vector<bool> lit;
        for (int i = 1; i <= 5; ++i) {
            lit.push_back(popup.Star(i).IsLit());
        }
        return lit;
    }
    const std::vector<std::string>& Opened() { return host.Device().openedUrls; }
};

//  tap        t = 0     0.5        1.0      1.5
//  5 then 2   5 ------- 2 -------------- close (1 s after the 2; no store page)
TEST_F(RatingPopUpTest, TheLastStarTappedDecidesWhenAndHowThePopupCloses) {
    struct Tap {
        int star;
        float after;  // seconds after the previous tap
    };
    struct Case {
        const char* name;
        std::vector<Tap> taps;
        // From the last tap that changed the rating.
        float closesAfter;
        bool storePage;
    };
    // The store page depends on the final rating alone: five then two opens none, two then four
    // opens one.
    const Case cases[] = {
        {"five stars", {{5, 0.0f}}, 1.0f, true},
        {"four stars", {{4, 0.0f}}, 1.0f, true},
        {"three stars", {{3, 0.0f}}, 1.0f, false},
        {"five then two", {{5, 0.0f}, {2, 0.5f}}, 1.0f, false},
        {"two then four", {{2, 0.0f}, {4, 0.5f}}, 1.0f, true},
        // The second tap on the same star changes nothing: the first one's timer runs on.
        {"three twice", {{3, 0.0f}, {3, 0.5f}}, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Device().openedUrls.clear();
        RatingPopUpController& popup = Open();
        ASSERT_EQ(popup.CurrentRate(), 0);
        for (const Tap& tap : c.taps) {
            Seconds(tap.after);
            popup.Star(tap.star).Button().Click();
        }
        const int last = c.taps.back().star;
        EXPECT_EQ(popup.CurrentRate(), last);
        // Rebuilt from the last tap, so five then two also proves that stars 3 to 5 go dark again.
        std::vector<bool> lit(5, false);
        for (int i = 0; i < last; ++i) {
            lit[static_cast<std::size_t>(i)] = true;
        }
        EXPECT_EQ(Lit(popup), lit);
        const char* const words[] = {"One", "Two", "Three", "Four", "Five"};
        EXPECT_EQ(popup.Widgets().starLabel->GetText(), words[static_cast<std::size_t>(last - 1)]);

        // Counted from the last tap in the list. For "three twice" that tap comes at 0.5 s, so the
        // checks fall 0.9 s and 1.05 s after the first tap, on either side of its one-second
        // timer.
        Seconds(c.closesAfter - 0.1f);
        EXPECT_TRUE(IsOpen()) << "not before its second is up";
        // The page has to wait for the closing, since a later tap can still lower the rating.
        EXPECT_TRUE(Opened().empty());
        Seconds(0.15f);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(stack.CurrentScreen(), "DailyMissionsUI");
        if (c.storePage) {
            EXPECT_EQ(Opened(), (std::vector<std::string>{"https://store.test/app/com.test.game"}));
            EXPECT_EQ(popup.LinkGame(), "https://store.test/app/com.test.game");
        } else {
            EXPECT_TRUE(Opened().empty());
        }
        // Longer than a whole star timer, so one left running could show itself as a second page.
        Seconds(1.5f);
        EXPECT_LE(Opened().size(), 1u) << "one store page at most";
    }
}

TEST_F(RatingPopUpTest, TheRateButtonOpensTheStoreForFourStarsAndFeedbackBelow) {
    RatingPopUpController& popup = Open();
    popup.Star(4).Button().Click();
    popup.Widgets().btnRate->Click();
    // The click itself opens the page; the popup is off the stack a frame later.
    EXPECT_EQ(Opened().size(), 1u);
    host.StepFrames(1);
    EXPECT_FALSE(IsOpen());
    // The four stars had started a one-second timer as well; left running, it could open the page
    // a second time.
    Seconds(1.5f);
    EXPECT_EQ(Opened().size(), 1u) << "the close timer is gone with the popup";

    RatingPopUpController& again = Open();
    EXPECT_EQ(again.CurrentRate(), 0) << "a new opening starts without stars";
    EXPECT_FALSE(again.Widgets().feedbackOptions->ActiveSelf());
    const float compact = again.Widgets().frame.panel->Size().y;
    again.Star(2).Button().Click();
    again.Widgets().btnRate->Click();
    EXPECT_EQ(again.FeedbackAnimation().LastClip(), "default");
    EXPECT_TRUE(again.Widgets().feedbackOptions->ActiveSelf());
    // The answers must lie inside the panel, which grows downwards for them.
    const engine::Image& panel = *again.Widgets().frame.panel;
    const engine::Widget& options = *again.Widgets().feedbackOptions;
    EXPECT_GT(panel.Size().y, compact);
    EXPECT_GE(options.LocalPosition().y, 0.0f);
    // The star label's position is relative to the header, so the sum is its height in the panel,
    // and the answers must end below it.
    EXPECT_LE(options.LocalPosition().y + options.Size().y,
              again.Widgets().frame.header->LocalPosition().y +
                  again.Widgets().starLabel->LocalPosition().y);
    EXPECT_FLOAT_EQ(again.Widgets().frame.header->LocalPosition().y, panel.Size().y)
        << "the title and stars stay at the top";
    // Three times the star timer's length, which the rate button has stopped. The one page counted
    // below is from the first opening.
    Seconds(3.0f);
    EXPECT_TRUE(IsOpen()) << "a player giving feedback is not cut short";
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(RatingPopUpTest, TheSendButtonShowsWhileAnAnswerIsTicked) {
    RatingPopUpController& popup = Open();
    popup.Star(1).Button().Click();
    // Called directly instead of through the rate button; with one star it unfolds the answers.
    popup.RatingClick();
    const float tall = popup.Widgets().frame.panel->Size().y;
    engine::Button& send = popup.SendButton();
    EXPECT_FALSE(send.ActiveSelf());

    popup.Option(1).Toggle().Tap();
    // The extra 0.1 s carries the fade past its end, so alpha has reached 1 here and, after a
    // fade-out, the button is already inactive.
    Seconds(RatingPopUpController::kSendFadeDuration + 0.1f);
    EXPECT_TRUE(send.ActiveSelf());
    EXPECT_FLOAT_EQ(send.Alpha(), 1.0f);

    popup.Option(1).Toggle().Tap();
    Seconds(RatingPopUpController::kSendFadeDuration + 0.1f);
    EXPECT_FALSE(send.ActiveSelf());

    // Typing in the last answer's field ticks it.
    RatingOptionFeedbackItem& other = popup.Option(3);
    ASSERT_NE(other.InputText(), nullptr);
    other.InputText()->Type("Longer songs");
    EXPECT_TRUE(other.IsChecked());
    EXPECT_EQ(other.GetComment(), "Longer songs");
    Seconds(RatingPopUpController::kSendFadeDuration + 0.1f);
    EXPECT_TRUE(send.ActiveSelf());

    send.Click();
    EXPECT_EQ(popup.FeedbackAnimation().LastClip(), "WaitForPushToParseAnm");
    Seconds(RatingPopUpController::kSendFadeDuration + 0.1f);
    EXPECT_FALSE(send.ActiveSelf());
    EXPECT_TRUE(IsOpen());
    // Added to the fade wait above, this reaches past kCloseAfterSend counted from the click.
    Seconds(RatingPopUpController::kCloseAfterSend);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(stack.CurrentScreen(), "DailyMissionsUI");
    EXPECT_TRUE(Opened().empty());

    RatingPopUpController& again = Open();
    EXPECT_FALSE(again.Option(3).IsChecked()) << "every answer starts unticked";
    EXPECT_FALSE(again.Widgets().feedbackOptions->ActiveSelf());
    EXPECT_FLOAT_EQ(again.Widgets().frame.header->LocalPosition().y,
                    again.Widgets().frame.panel->Size().y);
    EXPECT_LT(again.Widgets().frame.panel->Size().y, tall) << "compact again without the answers";
}

TEST_F(RatingPopUpTest, ClosedByTheBackKeyItsTimerClosesNothingElse) {
    RatingPopUpController& popup = Open();
    popup.Star(5).Button().Click();
    EXPECT_TRUE(stack.Back());
    // Twice the star timer's length. A timer that survived the back key could close the screen
    // that is now on top, or open the store page for the five stars.
    Seconds(2.0f);
    EXPECT_EQ(stack.CurrentScreen(), "DailyMissionsUI");
    EXPECT_TRUE(Opened().empty());
}

}  // namespace
}  // namespace vandor::keyfall
