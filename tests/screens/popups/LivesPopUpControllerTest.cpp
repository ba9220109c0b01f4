/*
 * Checks the popup that sells lives for diamonds: which offers it shows, what a tap costs and
 * gains, and how the panel fits its rows. Offers come from two lists in the configuration, amounts
 * and prices matched by index, which are set before an opening. A purchase changes the profile at
 * once, while the lives label follows some frames later through the message bus. One test reopens
 * the popup but keeps its first reference, so it counts on the controller being reused.
 */
#include "screens/popups/LivesPopUpController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

struct LivesPopUpTest : ScreensFixture {
    LivesPopUpTest() {
        stack.Register<LivesPopUpController>("LivesPopup");
        scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    }
    LivesPopUpController& Open() {
        scenes.OpenPopup(Scenes::LivesPopup);
        host.StepFrames(2);
        auto* popup = stack.FindAs<LivesPopUpController>("LivesPopup");
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    GameConfigModel& Config() { return host.Context().Get<GameManager>().Configuration(); }
};

TEST_F(LivesPopUpTest, With30DiamondsTheFirstDefaultOfferSellsOnceAndTheSecondNever) {
    StartPlayer(30);
    // The opening itself fills in the defaults, so the lists must still be empty here for the next
    // checks to prove it.
    ASSERT_TRUE(Config().lives_exchange_values.empty());
    LivesPopUpController& popup = Open();
    EXPECT_EQ(Config().lives_exchange_values, (std::vector<int>{5, 10, 20, 60}));
    EXPECT_EQ(Config().lives_exchange_prices, (std::vector<int>{25, 45, 85, 200}));
    ASSERT_EQ(popup.Items().size(), 4u);
    EXPECT_EQ(popup.Items()[0]->EnergySupply().GetText(), "x5");
    EXPECT_EQ(popup.Items()[0]->RubyPrice().GetText(), "x25");
    EXPECT_EQ(popup.Items()[3]->EnergySupply().GetText(), "x60");
    EXPECT_EQ(popup.Items()[3]->RubyPrice().GetText(), "x200");
    const int lives = Profile().CurrentLife();
    EXPECT_EQ(popup.CurrentLives().GetText(), std::to_string(lives));

    struct Tap {
        std::size_t item;
        int diamonds;
        int livesGained;
    };
    // Only the second tap buys: 45 is more than 30, then 30 - 25 leaves 5 diamonds and adds 5
    // lives, and after that neither 25 nor 45 can be paid.
    const Tap taps[] = {{1, 30, 0}, {0, 5, 5}, {0, 5, 5}, {1, 5, 5}};
    for (const Tap& tap : taps) {
        popup.Items()[tap.item]->Root().Click();
        EXPECT_EQ(Profile().CurrentDiamond(), tap.diamonds);
        EXPECT_EQ(Profile().CurrentLife(), lives + tap.livesGained);
    }
    // The last tap was on the second offer, whose sale plays "life2"; the clip is still "life1"
    // because that tap was refused.
    EXPECT_EQ(popup.LifeBarEffect().LastClip(), "life1");
    host.StepFrames(3);
    EXPECT_EQ(popup.CurrentLives().GetText(), std::to_string(lives + 5)) << "the bus redraws it";
    EXPECT_EQ(
        reports.entries,
        (std::vector<std::string>{"event:Buy Ingame Item:Item Type=life:Quantity=5:Price=25"}));
}

TEST_F(LivesPopUpTest, ConfiguredOffersShowAndAnOfferWithoutPriceIsNotSold) {
    StartPlayer(100);
    Config().lives_exchange_values = {1, 5, 8};
    Config().lives_exchange_prices = {10, 40};
    LivesPopUpController& popup = Open();
    std::vector<bool> shown;
    for (LivesExchangeItem* item : popup.Items()) {
        shown.push_back(item->Root().ActiveSelf());
    }
    // Three amounts but two prices: the third offer lacks a price and the fourth has neither, so
    // both are hidden.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
    // One row of offers: the panel loses the empty second row and its top stays in place.
    const LivesPopupLayout& widgets = popup.Widgets();
    const float height = widgets.frame.panel->Size().y;
    EXPECT_FLOAT_EQ(widgets.frame.header->LocalPosition().y, height);
    for (std::size_t i = 0; i < 2; ++i) {
        const engine::Widget& offer = popup.Items()[i]->Root();
        // Heights count from the panel's bottom edge. The life bar's position is relative to the
        // top, so adding height gives its place in the panel.
        EXPECT_GT(offer.LocalPosition().y, 0.0f);
        EXPECT_LT(offer.LocalPosition().y + offer.Size().y,
                  height + widgets.lifeBar->LocalPosition().y)
            << "below the lives";
    }
    Config().lives_exchange_values = {1, 5, 8, 9};
    Config().lives_exchange_prices = {10, 40, 50, 60};
    popup.CloseThisPopUp();
    host.StepFrames(1);
    Open();
    EXPECT_GT(widgets.frame.panel->Size().y, height) << "four offers take two rows";
    Config().lives_exchange_values = {1, 5, 8};
    Config().lives_exchange_prices = {10, 40};
    popup.CloseThisPopUp();
    host.StepFrames(1);
    Open();
    // The second offer costs 40 of the 100 diamonds. The third is tapped below although hidden,
    // and without a price it must leave the 60 untouched.
    popup.Items()[1]->Root().Click();
    EXPECT_EQ(Profile().CurrentDiamond(), 60);
    EXPECT_EQ(popup.LifeBarEffect().LastClip(), "life2");
    popup.Items()[2]->Root().Click();
    EXPECT_EQ(Profile().CurrentDiamond(), 60);
}

TEST_F(LivesPopUpTest, ClosedItHearsNoMoreLifeChanges) {
    StartPlayer(0);
    LivesPopUpController& popup = Open();
    popup.CloseThisPopUp();
    host.StepFrames(1);
    const std::string shown = popup.CurrentLives().GetText();
    Profile().SetCurrentLife(Profile().CurrentLife() + 3);
    host.StepFrames(3);
    EXPECT_EQ(popup.CurrentLives().GetText(), shown);
    // Counts the handlers of the whole bus, so another LifeChanged subscriber would fail this too.
    EXPECT_EQ(host.Context().Get<MessageBus>().HandlerCount(MessageBusType::LifeChanged), 0u);
}

}  // namespace
}  // namespace vandor::keyfall
