/*
 * Checks which song the result screen suggests next and what a tap on the suggestion does. The
 * first tests ask NextSongChoice directly about prepared catalogues and bought lists; the later
 * ones open the screen through Finish and work its next-song row. Both routes read the same
 * profile and store data, so a test sets the catalogue, the bought songs and the diamonds before
 * it calls Chosen or Finish. Purchases and starts are then read back from the profile, the session
 * and the recorded reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "progression/SongHelper.h"
#include "screens/result/NextSongChoice.h"
#include "screens/result/ResultFixture.h"

namespace vandor::keyfall {
namespace {

// Songs a..e in catalogue order: two free ones around three priced ones, two of which
// cost the same.
constexpr const char* kShop =
    "1,Played,Someone,,1,played,0,0,120,480,1.0,,0\n"
    "2,Dear,Someone,,1,dear,30,-1,120,480,1.0,,0\n"
    "3,Cheap A,Someone,,1,cheapA,10,-1,120,480,1.0,,0\n"
    "4,Cheap B,Someone,,1,cheapB,10,0,120,480,1.0,,0\n"
    "5,Free,Someone,,1,free,0,0,120,480,1.0,,0\n";

struct ResultNextSongTest : ResultFixture {
    ResultNextSongTest() : ResultFixture(kShop) {}

    // Writes straight into the profile's bought list, so no diamonds are spent and no purchase is
    // reported. Calls add up, which is why a test that walks through several cases clears the list
    // first.
    void Own(const std::vector<std::string>& storeIDs) {
        std::vector<std::string>& bought = *Profile().ListBoughtSongs();
        bought.insert(bought.end(), storeIDs.begin(), storeIDs.end());
    }
    // A null choice becomes "none", so the empty case can be compared as text like the others and
    // the null reference is not followed.
    std::string Chosen() {
        const SongRef song =
            NextSongChoice::Choose(host.Context(), SongHelper::AllSongs(host.Context()));
        return song ? song->storeID : std::string("none");
    }
    // Matches whole entries: a report with another price or quantity in its text is not counted.
    int Entries(const std::string& entry) const {
        return static_cast<int>(std::count(reports.entries.begin(), reports.entries.end(), entry));
    }
};

TEST_F(ResultNextSongTest, SuggestsTheCheapestSongNotBoughtElseTheLastOneOwned) {
    struct Case {
        std::vector<std::string> bought;
        const char* chosen;
    };
    const Case cases[] = {
        // Same price: the earlier in the catalogue, bought or not, decides the order.
        {{}, "cheapA"},
        {{"cheapA"}, "cheapB"},
        {{"cheapA", "cheapB"}, "dear"},
        // Every priced song owned: from the end, the first free or bought song.
        {{"cheapA", "cheapB", "dear"}, "free"},
    };
    // The bought list is the only thing that differs between cases. With nothing bought the open
    // prices are 30, 10 and 10, and the tie goes to cheapA; once both tens are owned, 30 is the
    // cheapest left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        Profile().ListBoughtSongs()->clear();
        Own(c.bought);
        EXPECT_EQ(Chosen(), c.chosen);
    }
}

TEST_F(ResultNextSongTest, WithEveryPricedSongBoughtTheLastCatalogueSongIsSuggested) {
    SetCatalogue(std::string(kCatalogueHeader) +
                 "1,Played,Someone,,1,played,0,0,120,480,1.0,,0\n"
                 "2,Free,Someone,,1,free,0,0,120,480,1.0,,0\n"
                 "3,Last,Someone,,1,last,20,-1,120,480,1.0,,0\n");
    // The free song stands before the bought one here, so a choice that looked for free songs
    // alone would answer "free" instead of "last".
    Own({"last"});
    EXPECT_EQ(Chosen(), "last");
    // No priced song at all: the last song, which is free.
    SetCatalogue(std::string(kCatalogueHeader) + "1,Only,Someone,,1,only,0,0,120,480,1.0,,0\n");
    EXPECT_EQ(Chosen(), "only");
    // Drops the store data itself, not just its songs, so the choice has to cope with having no
    // catalogue object to read.
    host.Context().Get<GameManager>().StoreData().reset();
    EXPECT_EQ(Chosen(), "none");
}

TEST_F(ResultNextSongTest, TheScreenShowsTheSuggestionAndHidesTheRowWithoutOne) {
    ResultSceneController& result = Finish(50, 0);
    ASSERT_NE(result.NextSongItem().Model(), nullptr);
    EXPECT_EQ(result.NextSongItem().Model()->storeID, "cheapA");
    EXPECT_EQ(result.NextSongItem().State(), SongRowState::BuyOnly);
    EXPECT_TRUE(result.NextSongGO().ActiveSelf());

    Leave();
    // The store data stays but holds no songs. The screen was left first, because the suggestion
    // is checked on a fresh opening.
    host.Context().Get<GameManager>().StoreData()->allSongs.clear();
    EXPECT_FALSE(Finish(50, 0).NextSongGO().ActiveSelf());
}

TEST_F(ResultNextSongTest, TappingTheSuggestionBuysItWithoutThePremiumEvent) {
    // Exactly the price of cheapA: a balance equal to the price is enough and ends at 0.
    Profile().SetCurrentDiamond(10);
    ResultSceneController& result = Finish(50, 0);
    ASSERT_EQ(result.NextSongItem().Model()->storeID, "cheapA");
    result.NextSongItem().Root().Click();
    EXPECT_EQ(Diamonds(), 0);
    EXPECT_EQ(*Profile().ListBoughtSongs(), std::vector<std::string>{"cheapA"});
    // The row keeps showing the bought song, now unlocked, rather than moving on to the next
    // suggestion while the screen is open.
    EXPECT_EQ(result.NextSongItem().State(), SongRowState::Unlocked);
    EXPECT_EQ(Entries("event:Buy Ingame Item:Item Type=SongcheapA:Quantity=1:Price=10"), 1);
    EXPECT_EQ(Entries("achievement:numSongPlayed:1"), 1);

    // A priced song open to everyone plays when tapped; bought through the handler, this
    // screen sends no premium event for it.
    Leave();
    Profile().SetCurrentDiamond(10);
    ResultSceneController& again = Finish(50, 0);
    ASSERT_EQ(again.NextSongItem().Model()->storeID, "cheapB");
    again.OnTryToBuySong(again.NextSongItem());
    EXPECT_EQ(Diamonds(), 0);
    // Compared by prefix, so a premium event is caught whatever song or price follows in its text.
    EXPECT_EQ(std::count_if(reports.entries.begin(), reports.entries.end(),
                            [](const std::string& e) {
                                return e.starts_with("event:Premium song purchase");
                            }),
              0);
}

// One diamond short of the price of 10: the balance, the bought list and the row must all stay as
// they were.
TEST_F(ResultNextSongTest, TooFewDiamondsBuyNothing) {
    Profile().SetCurrentDiamond(9);
    ResultSceneController& result = Finish(50, 0);
    result.NextSongItem().Root().Click();
    EXPECT_EQ(Diamonds(), 9);
    EXPECT_TRUE(Profile().ListBoughtSongs()->empty());
    EXPECT_EQ(result.NextSongItem().State(), SongRowState::BuyOnly);
}

TEST_F(ResultNextSongTest, AnOpenedSuggestionStartsAsAPlainRunFromTheList) {
    Own({"cheapA", "cheapB", "dear"});
    SessionDataModel& session = host.Context().Get<GameManager>().SessionData();
    // Both marks are set beforehand to prove that the start clears them; left standing, the new
    // run would still count as one from a mission or a rewarded video.
    session.songFromDailyMission = true;
    session.songFromClickRewardVideoAd = true;
    // Opened twice, so a row that subscribed on every opening would start twice.
    Finish(50, 0);
    Leave();
    ResultSceneController& result = Finish(50, 0);
    ASSERT_EQ(result.NextSongItem().Model()->storeID, "free");
    result.NextSongItem().Root().Click();
    EXPECT_TRUE(result.IsNavigatingAway());
    // The session already names the new song while the scene change is pending; MainGame itself is
    // current after kMainGameDelay.
    ASSERT_NE(session.currentLevel, nullptr);
    EXPECT_EQ(session.currentLevel->songData->storeID, "free");
    EXPECT_FALSE(session.songFromDailyMission);
    EXPECT_FALSE(session.songFromClickRewardVideoAd);
    EXPECT_EQ(Entries("click:Play song in List"), 1);
    Seconds(SceneManager::kMainGameDelay);
    EXPECT_EQ(stack.CurrentScreen(), "MainGame");
}

}  // namespace
}  // namespace vandor::keyfall
