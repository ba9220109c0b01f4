/*
 * Buys songs on a headless host and checks the analytics events that reach the sink, in order. A
 * purchase goes through the progression reports, which pass it to the helper only once the fixture
 * has connected the two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progression/ProgressionReports.h"
#include "progression/SongPurchase.h"
#include "screens/ScreensFixture.h"
#include "services/AnalyticsHelper.h"

namespace vandor::keyfall {
namespace {

using Event = backends::headless::RecordingAnalyticsSink::CustomEvent;

// Purchases through progression's reports into the real helper and its sink.
struct AnalyticsPairsTest : ScreensFixture {
    // The two songs differ in price and in the value after it, 0 against 3; the one with 0 is
    // expected to send the additional premium event.
    AnalyticsPairsTest() {
        SetCatalogue(std::string(kCatalogueHeader) +
                     "1,Free,A,,1,free,25,0,120,480,1.0,,0\n"
                     "2,Three,B,,1,three,15,3,120,480,1.0,,0\n");
        AnalyticsHelper& analytics = host.Context().Get<AnalyticsHelper>();
        host.Context().Get<ProgressionReports>().SetAnalytics(&analytics);
    }
};

TEST_F(AnalyticsPairsTest, ASongForEveryoneSendsThePremiumEventAfterThePurchase) {
    struct Case {
        const char* storeID;
        std::vector<Event> expected;
    };
    const Case cases[] = {
        {"free",
         {{"Buy Ingame Item", {{"Item Type", "Songfree"}, {"Quantity", 1}, {"Price", 25}}},
          {"Premium song purchase", {{"song_name", "Free"}}}}},
        {"three",
         {{"Buy Ingame Item", {{"Item Type", "Songthree"}, {"Quantity", 1}, {"Price", 15}}}}},
    };
    for (const Case& c : cases) {
        StartPlayer(100);
        // Each case starts with 100 to spend and no bought songs, and the events of that
        // preparation are cleared before the purchase.
        Profile().ListBoughtSongs()->clear();
        host.Analytics().customEvents.clear();
        ASSERT_TRUE(
            SongPurchase::TryToBuySong(host.Context(), *Song(c.storeID), PurchaseScreen::SongList))
            << c.storeID;
        EXPECT_EQ(host.Analytics().customEvents, c.expected) << c.storeID;
    }
}

}  // namespace
}  // namespace vandor::keyfall
