/*
 * Checks when a song counts as opened, what a purchase changes, and which songs the favourite,
 * random and video-count helpers deliver. The catalogue is set up for every test, while the player
 * is started by each test that needs one, because the behaviour without a player is checked too.
 * The player's star total, bought list and diamonds are the shared state: a purchase changes the
 * last two, and the opening rules read the first two. Reported events are compared as exact lists,
 * so leftovers are cleared wherever a test loops.
 */
#include "progression/SongHelper.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "progression/SongPurchase.h"
#include "progression/SongRandom.h"
#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

// Stars open "free" at 0, "three" at 3; "premium" only for diamonds.
struct SongHelperTest : ScreensFixture {
    SongHelperTest() {
        SetCatalogue(std::string(kCatalogueHeader) +
                     "1,Free,A,,1,free,0,0,120,480,1.0,,0\n"
                     "2,Three,B,,1,three,15,3,120,480,1.0,,0\n"
                     "3,Premium,C,,1,premium,40,-1,120,480,1.0,,0\n"
                     "4,Five,D,,1,five,20,5,120,480,1.0,,0\n"
                     "5,Bought,E,,1,bought,30,-1,120,480,1.0,,0\n");
    }
    engine::GameContext& Context() { return host.Context(); }
    // Writes straight into the bought list, so no diamonds are taken and no event is reported.
    void Buy(const std::string& storeID) { Profile().ListBoughtSongs()->push_back(storeID); }
};

TEST_F(SongHelperTest, OpensByStarsOrByPurchase) {
    struct Case {
        const char* storeID;
        int totalStars;
        bool bought;
        SongRowState state;
    };
    // Six stars do not open "premium": its -1 is no threshold that a total could exceed, and only
    // a purchase helps.
    const Case cases[] = {
        {"free", 0, false, SongRowState::Unlocked},   {"three", 2, false, SongRowState::Locked},
        {"three", 3, false, SongRowState::Unlocked},  {"three", 0, true, SongRowState::Unlocked},
        {"premium", 6, false, SongRowState::BuyOnly}, {"premium", 0, true, SongRowState::Unlocked},
    };
    StartPlayer();
    for (const Case& c : cases) {
        Profile().ListBoughtSongs()->clear();
        Profile().ListHighScore()->clear();
        // All cases share one player. The scores were cleared behind the manager's back, so its
        // total has to be recomputed before the next case.
        host.Context().Get<HighScoreManager>().RefreshMetric();
        if (c.totalStars > 0) {
            // The stars go to a song outside the catalogue, so they raise the total without
            // touching the song under test.
            SetStars("other", c.totalStars);
        }
        if (c.bought) {
            Buy(c.storeID);
        }
        // Makes sure the case really starts from its star total before the state is judged.
        ASSERT_EQ(TotalStars(), c.totalStars);
        const SongDataModel& song = *Song(c.storeID);
        EXPECT_EQ(SongHelper::RowState(Context(), song), c.state)
            << c.storeID << " at " << c.totalStars << (c.bought ? " bought" : "");
        // Locked and BuyOnly both count as not opened.
        EXPECT_EQ(SongHelper::IsOpened(Context(), song), c.state == SongRowState::Unlocked);
    }
}

TEST_F(SongHelperTest, BeforeThePlayerIsLoadedNothingIsBought) {
    // StartPlayer has not been called here, and the question must still get an answer.
    EXPECT_FALSE(SongHelper::IsBought(Context(), "premium"));
    // A song that needs 0 stars is open even without a player.
    EXPECT_TRUE(SongHelper::IsOpened(Context(), *Song("free")));
    EXPECT_FALSE(SongHelper::IsOpened(Context(), *Song("premium")));
    // Nor can anything be bought.
    EXPECT_FALSE(SongPurchase::TryToBuySong(Context(), *Song("three"), PurchaseScreen::Home));
}

TEST_F(SongHelperTest, APurchaseTakesThePriceOnlyWhenTheBalanceCoversIt) {
    struct Case {
        const char* name;
        const char* storeID;
        int diamonds;
        bool bought;
        int left;
    };
    // The price is taken when the balance is at least as high: 15 - 15 leaves 0 and 100 - 40
    // leaves 60. A refused purchase leaves the balance as it was.
    const Case cases[] = {
        {"balance equal to the price", "three", 15, true, 0},
        {"one diamond short", "three", 14, false, 14},
        {"buy-only song", "premium", 100, true, 60},
        {"already bought", "bought", 100, false, 100},
    };
    for (const Case& c : cases) {
        // Started anew for each case, so the balance does not depend on the case before.
        StartPlayer(c.diamonds);
        *Profile().ListBoughtSongs() = {"bought"};
        reports.entries.clear();
        const SongDataModel& song = *Song(c.storeID);
        EXPECT_EQ(SongPurchase::TryToBuySong(Context(), song, PurchaseScreen::Home), c.bought)
            << c.name;
        EXPECT_EQ(Profile().CurrentDiamond(), c.left) << c.name;
        // For this song the call returns false, yet the song counts as bought because the player
        // already had it.
        const bool boughtBefore = std::string(c.storeID) == "bought";
        EXPECT_EQ(SongHelper::IsBought(Context(), c.storeID), c.bought || boughtBefore) << c.name;
        // The list starts with one entry and grows only on success, so a refused purchase adds no
        // duplicate.
        EXPECT_EQ(Profile().ListBoughtSongs()->size(), c.bought ? 2u : 1u) << c.name;
        EXPECT_EQ(reports.entries.empty(), !c.bought) << c.name;
        if (c.bought) {
            EXPECT_TRUE(SongHelper::IsOpened(Context(), song)) << c.name;
        }
    }
}

TEST_F(SongHelperTest, ABoughtSongIsNotBoughtTwice) {
    StartPlayer(100);
    ASSERT_TRUE(SongPurchase::TryToBuySong(Context(), *Song("premium"), PurchaseScreen::SongList));
    // There are still 60 diamonds, enough for the price of 40, so the refusal comes from the song
    // already being in the list.
    EXPECT_FALSE(SongPurchase::TryToBuySong(Context(), *Song("premium"), PurchaseScreen::SongList));
    EXPECT_EQ(Profile().CurrentDiamond(), 60);
    EXPECT_EQ(*Profile().ListBoughtSongs(), std::vector<std::string>{"premium"});
    // Both entries belong to the first purchase; the refused one reports nothing.
    EXPECT_EQ(
        reports.entries,
        (std::vector<std::string>{"event:Buy Ingame Item:Item Type=Songpremium:Quantity=1:Price=40",
                                  "achievement:numSongPlayed:1"}));
}

TEST_F(SongHelperTest, ASongForEveryoneBoughtAnywaySendsThePremiumEventExceptOnTheResultScreen) {
    for (const PurchaseScreen screen : {PurchaseScreen::Home, PurchaseScreen::ResultNextSong}) {
        StartPlayer(50);
        // Without this the second round would be refused, since "free" would already be in the
        // list.
        Profile().ListBoughtSongs()->clear();
        reports.entries.clear();
        ASSERT_TRUE(SongPurchase::TryToBuySong(Context(), *Song("free"), screen));
        std::vector<std::string> expected = {
            "event:Buy Ingame Item:Item Type=Songfree:Quantity=1:Price=0",
            "achievement:numSongPlayed:1"};
        if (screen == PurchaseScreen::Home) {
            // This event carries the song's name, "Free", where the purchase event carries its
            // storeID.
            expected.push_back("event:Premium song purchase:song_name=Free");
        }
        EXPECT_EQ(reports.entries, expected);
    }
}

TEST_F(SongHelperTest, FavouritesFollowTheCatalogueAndRandomSongsAreOpenedOnes) {
    StartPlayer();
    *Profile().UserFavoriteSongs() = {4, 1, 3};
    std::vector<std::string> favourites;
    for (const SongRef& song : SongHelper::FavoriteSongs(Context())) {
        favourites.push_back(song->storeID);
    }
    // The favourites are stored as the IDs 4, 1, 3 but come back in catalogue order, 1, 3, 4.
    EXPECT_EQ(favourites, (std::vector<std::string>{"free", "premium", "five"}));

    Buy("premium");
    // A fixed seed gives the same draws in every run.
    Context().Get<SongRandom>().Seed(7);
    std::set<std::string> drawn;
    // Only two songs are open: "free", which needs no stars, and the bought "premium". Fifty draws
    // leave very little chance that one of them never comes.
    for (int i = 0; i < 50; ++i) {
        const SongRef song = SongHelper::RandomOpendedSong(Context());
        ASSERT_NE(song, nullptr);
        drawn.insert(song->storeID);
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"free", "premium"}));
}

TEST_F(SongHelperTest, WithNoOpenedSongThereIsNoRandomSong) {
    // The only song in this catalogue needs 3 stars, and the new player has none. The result is
    // null, not a locked song, so callers have to check it.
    SetCatalogue(std::string(kCatalogueHeader) + "2,Three,B,,1,three,15,3,120,480,1.0,,0\n");
    StartPlayer();
    EXPECT_EQ(SongHelper::RandomOpendedSong(Context()), nullptr);
}

TEST_F(SongHelperTest, TheVideosASongNeedsAreItsPriceLessThoseCountedWhenFirstPlayed) {
    StartPlayer();
    *Profile().UserPlayedSongs() = {{"three", 2, 6}, {"three", 2, 1}, {"five", 9, 3}};
    // Writes the counts into the catalogue's songs, so the played records must be in place before
    // this call.
    SongHelper::CalStoreData(Context());
    // With a price of 0 and no played record there is nothing to watch.
    EXPECT_EQ(Song("free")->numNeedViewAd, 0);
    EXPECT_EQ(Song("three")->numNeedViewAd, 15 - 6);  // the first record counts
    // Without a played record the full price remains.
    EXPECT_EQ(Song("premium")->numNeedViewAd, 40);
    EXPECT_EQ(Song("five")->numNeedViewAd, 20);  // the record is another song's ID
}

}  // namespace
}  // namespace vandor::keyfall
