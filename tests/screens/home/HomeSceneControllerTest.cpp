/*
 * Exercises the home screen against a five-song catalogue: the song list, the favourites tab, the
 * last played card, tips, the video reward and scene changes. The screen draws on the catalogue,
 * the profile and the configuration, so tests change these before opening it or between two
 * visits. A tap on an opened row puts a level in the session and the board follows after a delay,
 * while a tap on a closed row tries to buy the song. Going to another scene and back activates the
 * screen again, which is when existing rows and the card are refreshed.
 */
#include "screens/home/HomeSceneController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/LevelDataModel.h"
#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

struct HomeSceneTest : ScreensFixture {
    // After the storeID come the price in diamonds and the stars needed: "locked" opens for 25
    // diamonds or at 3 stars, while -1 stars marks a song that only diamonds open. The ids are out
    // of order, so sorting by id and keeping catalogue order give different lists.
    HomeSceneTest() {
        stack.Register<HomeSceneController>("HomeUI");
        SetCatalogue(std::string(kCatalogueHeader) +
                     "7,First,Someone,,1,first,0,0,120,480,1.0,,0\n"
                     "3,Second,Another,,1,second,0,0,120,480,1.0,,1\n"
                     "9,Locked,Nobody,,1,locked,25,3,120,480,1.0,,2\n"
                     "12,Bought only,Nobody,,1,premium,40,-1,120,480,1.0,,0\n"
                     "2,Also locked,Nobody,,1,locked2,25,4,120,480,1.0,,0\n");
    }
    // Opens the screen and lets it spawn and lay out its rows.
    HomeSceneController& Open() {
        scenes.OpenScene(Scenes::HomeUI, {}, false);
        host.StepFrames(3);
        auto* home = stack.FindAs<HomeSceneController>("HomeUI");
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing
        // controller is recorded as an ordinary failure.
        EXPECT_NE(home, nullptr);
        return *home;
    }
    // Indexes follow the catalogue: 0 is "first", 1 "second", 2 "locked", 3 "premium" and 4
    // "locked2".
    SongItemView& Row(HomeSceneController& home, std::size_t i) { return *home.SongItems()[i]; }
    std::vector<std::string> FavoriteRows(HomeSceneController& home) {
        std::vector<std::string> ids;
        for (const auto& row : home.FavoriteSongItems()) {
            ids.push_back(row->Model()->storeID);
        }
        return ids;
    }
    // Creates the optional configuration on first use. Call it before Open, so that the screen
    // finds the values when it is set up.
    GameConfigModel& Config() {
        auto& configs = host.Context().Get<GameManager>().GameConfigs();
        if (!configs) {
            configs.emplace();
        }
        return *configs;
    }
};

TEST_F(HomeSceneTest, ShowsOneRowPerCatalogueSongWithItsState) {
    StartPlayer();
    HomeSceneController& home = Open();
    // The index is the song's catalogue id as text, not its place in the list. Stars and price
    // stay empty in the states that do not use them.
    struct Expected {
        const char* title;
        const char* index;
        SongRowState state;
        const char* stars;
        const char* price;
    };
    const Expected expected[] = {
        {"First", "7", SongRowState::Unlocked, "", ""},
        {"Second", "3", SongRowState::Unlocked, "", ""},
        {"Locked", "9", SongRowState::Locked, "3 stars to unlock", ""},
        {"Bought only", "12", SongRowState::BuyOnly, "", "x 40"},
        {"Also locked", "2", SongRowState::Locked, "4 stars to unlock", ""},
    };
    ASSERT_EQ(home.SongItems().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SongItemView& row = Row(home, i);
        const Expected& e = expected[i];
        EXPECT_EQ(row.Title().GetText(), e.title);
        EXPECT_EQ(row.IndexLabel().GetText(), e.index);
        EXPECT_EQ(row.State(), e.state) << e.title;
        // Exactly one of the three groups may be active, the one that matches the state.
        EXPECT_EQ(row.UnlockedGroup().ActiveSelf(), e.state == SongRowState::Unlocked) << e.title;
        EXPECT_EQ(row.LockedGroup().ActiveSelf(), e.state == SongRowState::Locked) << e.title;
        EXPECT_EQ(row.BuyOnlyGroup().ActiveSelf(), e.state == SongRowState::BuyOnly) << e.title;
        EXPECT_EQ(row.DeficientStar().GetText(), e.stars) << e.title;
        EXPECT_EQ(row.PriceRuby().GetText(), e.price) << e.title;
    }
    // The rows hang top down in the list, the first highest, and one spacer follows.
    EXPECT_GT(Row(home, 0).Root().WorldPosition().y, Row(home, 1).Root().WorldPosition().y);
    EXPECT_EQ(home.SongsTab().ChildCount(), std::size(expected) + 1);
}

TEST_F(HomeSceneTest, RowsShowTheBestStarsAndNewStatesOnEachActivation) {
    StartPlayer();
    HomeSceneController& home = Open();
    EXPECT_FALSE(Row(home, 2).IsOpened());
    // Three stars are just enough for "locked" and one short for "locked2", which needs 4. The
    // rows already exist, so the screen is left and entered again to make them take up the new
    // total.
    SetStars("first", 3);
    scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    EXPECT_TRUE(Row(home, 2).IsOpened());
    EXPECT_FALSE(Row(home, 4).IsOpened());
    for (int i = 0; i < SongItemView::kStarCount; ++i) {
        EXPECT_EQ(Row(home, 0).Star(i).IsOn(), i < 3) << i;
    }
}

TEST_F(HomeSceneTest, ATapOnAnOpenedRowStoresANewLevelAndOpensTheBoardOnce) {
    HomeSceneController& home = Open();
    SessionDataModel& session = host.Context().Get<GameManager>().SessionData();
    // Both flags are raised first, so that the checks below can see the tap clear them.
    session.songFromDailyMission = true;
    session.songFromClickRewardVideoAd = true;

    Row(home, 1).Root().Click();
    ASSERT_NE(session.currentLevel, nullptr);
    // The catalogue's own record, not a copy.
    EXPECT_EQ(session.currentLevel->songData, Row(home, 1).Model());
    EXPECT_EQ(session.currentLevel->songData->storeID, "second");
    EXPECT_FALSE(session.songFromDailyMission);
    EXPECT_FALSE(session.songFromClickRewardVideoAd);
    EXPECT_EQ(reports.entries, std::vector<std::string>{"click:Play song in HOME"});
    const auto first = session.currentLevel;

    // One start per activation: a second tap changes nothing.
    Row(home, 0).Root().Click();
    EXPECT_EQ(session.currentLevel, first);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    // The board opens only once this delay has passed, which is why the home screen is still
    // current right after the taps.
    Seconds(SceneManager::kMainGameDelay);
    EXPECT_EQ(stack.CurrentScreen(), "MainGame");
    // A single entry shows that the second tap did not schedule another opening.
    EXPECT_EQ(journal, (std::vector<std::string>{"MainGame:"}));

    // Back on the home screen a song can be started again.
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    Row(home, 0).Root().Click();
    EXPECT_EQ(session.currentLevel->songData->storeID, "first");
    EXPECT_NE(session.currentLevel, first);
}

TEST_F(HomeSceneTest, ATapOnAClosedRowBuysItWhenTheDiamondsAllowAndNeverStartsIt) {
    // Thirty diamonds lie between the two prices: the song for 40 is refused and leaves the
    // balance alone, the one for 25 is bought and leaves 5.
    StartPlayer(30);
    HomeSceneController& home = Open();
    Row(home, 3).BuyButton().Click();  // 40 for the buy-only song: too few
    EXPECT_EQ(Profile().CurrentDiamond(), 30);
    EXPECT_EQ(Row(home, 3).State(), SongRowState::BuyOnly);

    Row(home, 2).Root().Click();  // the locked song costs 25
    EXPECT_EQ(Profile().CurrentDiamond(), 5);
    EXPECT_EQ(Row(home, 2).State(), SongRowState::Unlocked);
    EXPECT_EQ(*Profile().ListBoughtSongs(), std::vector<std::string>{"locked"});
    // The whole start delay is waited out, as a start wrongly scheduled by the buying tap would
    // not show before then.
    Seconds(SceneManager::kMainGameDelay);
    EXPECT_EQ(host.Context().Get<GameManager>().SessionData().currentLevel, nullptr);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");

    // Now opened, the row starts its song.
    Row(home, 2).Root().Click();
    ASSERT_NE(host.Context().Get<GameManager>().SessionData().currentLevel, nullptr);
}

TEST_F(HomeSceneTest, TheFavouritesTabShowsClosedSongsFirstAndIsRebuiltOnEachSelection) {
    StartPlayer();
    *Profile().UserFavoriteSongs() = {7, 12, 3, 9, 2};
    SetStars("first", 3);  // "locked" (3 stars) is open, "locked2" (4) is not
    HomeSceneController& home = Open();

    home.TabFavorites().Click();
    EXPECT_TRUE(home.FavoriteSongItems().empty());  // spawned on the next frame
    host.StepFrames(2);
    // Closed songs come first, and within each group the ids rise: 2 and 12, then 3, 7 and 9.
    // Neither the saved order nor the catalogue order would give this list.
    const std::vector<std::string> expected = {"locked2", "premium", "second", "first", "locked"};
    EXPECT_EQ(FavoriteRows(home), expected);
    // The label carries the song's id here too; its position would be 1.
    EXPECT_EQ(home.FavoriteSongItems()[0]->IndexLabel().GetText(), "2");
    EXPECT_FALSE(home.SongsTab().View().ActiveSelf());
    EXPECT_TRUE(home.FavoritesTab().View().ActiveSelf());

    home.TabFavorites().Click();
    host.StepFrames(2);
    EXPECT_EQ(FavoriteRows(home), expected);
    // Five rows and one more child, as after a single build; a second selection that added to the
    // old rows would give more.
    EXPECT_EQ(home.FavoritesTab().ChildCount(), expected.size() + 1);

    home.TabSongs().Click();
    // Leaving the tab clears its rows and its container at once, with no frame stepped, unlike the
    // building of rows.
    EXPECT_TRUE(home.FavoriteSongItems().empty());
    EXPECT_EQ(home.FavoritesTab().ChildCount(), 0u);
    EXPECT_TRUE(home.SongsTab().View().ActiveSelf());
    const auto* label = home.TabFavorites().FindChild("Label");
    ASSERT_NE(label, nullptr);
    // Colour parts are fractions from 0 to 1, so 36 of 255 is about 0.14. This is the label of the
    // tab that is no longer selected.
    EXPECT_FLOAT_EQ(label->Text()->color.r, 36.0f / 255.0f);
    EXPECT_FLOAT_EQ(label->Text()->color.a, 1.0f);
}

TEST_F(HomeSceneTest, AFavouriteMarkedOnARowIsSavedAtOnce) {
    StartPlayer();
    HomeSceneController& home = Open();
    // Row 1 is "second", and the profile stores its id, 3, rather than the row's index. The same
    // button takes the mark off again further down.
    Row(home, 1).FavoriteButton().Click();
    EXPECT_TRUE(Row(home, 1).IsFavoriteOn());
    EXPECT_TRUE(Row(home, 1).FavoriteOn().ActiveSelf());
    EXPECT_EQ(*Profile().UserFavoriteSongs(), std::vector<int>{3});
    // What was written reads back with the mark.
    auto saved =
        ProfileHelper::ParseUserDataModel(ProfileHelper::GetJSONString(*Profile().RawUserData()));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->userFavoriteSongs, std::vector<int>{3});

    Row(home, 1).FavoriteButton().Click();
    EXPECT_TRUE(Profile().UserFavoriteSongs()->empty());
    EXPECT_FALSE(Row(home, 1).FavoriteOn().ActiveSelf());
}

TEST_F(HomeSceneTest, TheLastPlayedCard) {
    struct Case {
        const char* name;
        const char* lastLevelSong;  // this session's last finished run, if any
        const char* savedId;
        const char* shown;
    };
    // A run finished in this session comes before the saved id, so "Locked" shows although
    // "second" is saved. An unknown or empty id leads to the catalogue's first song. The id
    // "second_first" contains both names, and the card must show "First", not "Second".
    const Case cases[] = {
        {"this session's run", "locked", "second", "Locked"},
        {"saved id naming a song", nullptr, "second", "Second"},
        {"saved id holding an earlier song's storeID", nullptr, "second_first", "First"},
        {"saved id matching nothing", nullptr, "gone", "First"},
        {"no saved id", nullptr, "", "First"},
    };
    HomeSceneController& home = Open();
    GameManager& manager = host.Context().Get<GameManager>();
    for (const Case& c : cases) {
        // Without this reset, the run of the first case would outrank the saved ids of all later
        // ones.
        manager.SessionData().lastLevel.reset();
        if (c.lastLevelSong != nullptr) {
            manager.SessionData().lastLevel = std::make_shared<LevelDataModel>();
            manager.SessionData().lastLevel->songData = Song(c.lastLevelSong);
        }
        manager.GameData().lastPlaySongID = c.savedId;
        // The card is filled at activation, so each case leaves the screen and comes back.
        scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
        scenes.OpenScene(Scenes::HomeUI, {}, false);
        EXPECT_EQ(home.LastPlay().Title().GetText(), c.shown) << c.name;
    }

    // A tap replays this session's level itself.
    const auto last = manager.SessionData().lastLevel = std::make_shared<LevelDataModel>();
    // The card was last filled with "First" and is not refreshed after this change, so the tap has
    // to read the session's last level when it happens. It reuses that same object, whereas a tap
    // on a row makes a new level.
    last->songData = Song("second");
    home.LastPlay().Root().Click();
    EXPECT_EQ(manager.SessionData().currentLevel, last);
    EXPECT_EQ(reports.entries, std::vector<std::string>{"click:Replay last song"});
}

TEST_F(HomeSceneTest, WithoutACatalogueTheCardKeepsItsSong) {
    HomeSceneController& home = Open();
    ASSERT_EQ(home.LastPlay().Title().GetText(), "First");
    // The catalogue goes away after the card has been filled once. The next activation has nothing
    // to choose from, so the card must keep both its title and a song that a tap can start.
    host.Context().Get<GameManager>().StoreData().reset();
    scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    EXPECT_EQ(home.LastPlay().Title().GetText(), "First");
    // A tap still plays it.
    home.LastPlay().Root().Click();
    ASSERT_NE(host.Context().Get<GameManager>().SessionData().currentLevel, nullptr);
}

TEST_F(HomeSceneTest, TipsAndTheVideoReward) {
    Config().enableTips = true;
    Config().tipsKey = {"tip_a", "tip_b"};
    Config().videoAdsReward = 5;
    HomeSceneController& home = Open();
    EXPECT_TRUE(home.TipsObj().ActiveSelf());
    const std::string tip = home.Tips().GetText();
    // Either text passes, because the test does not fix which of the two keys is picked.
    EXPECT_TRUE(tip == "First tip" || tip == "Second tip") << tip;
    EXPECT_EQ(home.DiamondReward().GetText(), "x 5");
    EXPECT_TRUE(home.DiamondRewardGem().ActiveSelf());
}

TEST_F(HomeSceneTest, WithoutAVideoRewardNeitherAmountNorGemShows) {
    // Zero means no reward: the amount is left empty instead of reading "x 0", and the gem goes
    // with it.
    Config().videoAdsReward = 0;
    HomeSceneController& home = Open();
    EXPECT_EQ(home.DiamondReward().GetText(), "");
    EXPECT_FALSE(home.DiamondRewardGem().ActiveSelf());
}

TEST_F(HomeSceneTest, WithTipsOffTheTipHides) {
    Config().enableTips = false;
    // A key is present, so only the switch can be what hides the tip.
    Config().tipsKey = {"tip_a"};
    HomeSceneController& home = Open();
    EXPECT_FALSE(home.TipsObj().ActiveSelf());
    EXPECT_EQ(home.Tips().GetText(), "");
}

TEST_F(HomeSceneTest, ComingBackFromTheSkinsGoesOnToTheSkins) {
    // The text tells the home screen where the player came from. No frame is stepped, so the move
    // on to the skins has to happen within this call.
    scenes.OpenScene(Scenes::HomeUI, std::string("from_skin"), false);
    EXPECT_EQ(stack.CurrentScreen(), "SkinGameUI");
}

TEST_F(HomeSceneTest, LeavingPlaysTheLeavingAnimation) {
    HomeSceneController& home = Open();
    EXPECT_EQ(home.Animator().LastTrigger(), "showtoright");
    // The last argument is left at its default here, while the other scene changes in this file
    // pass false.
    scenes.OpenScene(Scenes::DailyMissionsUI);
    EXPECT_EQ(home.Animator().LastTrigger(), "hidetoleft");
}

TEST_F(HomeSceneTest, BackAsksBeforeQuitting) {
    Open();
    ASSERT_TRUE(stack.Back());
    // The message box lies on top of the stack but does not count as the current screen, which
    // stays the home screen.
    EXPECT_EQ(stack.TopScene(), "MessageBoxPopup");
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
}

TEST_F(HomeSceneTest, WithoutACatalogueTheListIsEmpty) {
    // Dropped before the first opening, so the screen has to cope with never having had a
    // catalogue.
    host.Context().Get<GameManager>().StoreData().reset();
    EXPECT_TRUE(Open().SongItems().empty());
}

TEST_F(HomeSceneTest, AnotherLanguageRewritesTheScreensTexts) {
    engine::Localization& texts = host.Context().Get<engine::Localization>();
    // The first row names the languages; each later row holds a key and then its text in those
    // languages, in the same order.
    texts.Load({{"Key", "English", "Japanese"},
                {"home_title", "Songs", "\u66f2"},
                {"home_tab_songs", "All", "\u5168\u66f2"},
                {"home_tab_favorites", "Favourites", "\u304a\u6c17\u306b\u5165\u308a"},
                {"home_last_played", "Last played", "\u6700\u8fd1"},
                {"home_song_opened", "Play", "\u30d7\u30ec\u30a4"}});
    HomeSceneController& home = Open();
    ASSERT_TRUE(Shows(TextsUnder(home.Root()), "Favourites"));

    // Chosen while the screen waits under the settings.
    scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    host.StepFrames(2);
    // The home screen is not current at this point, yet its fixed texts must change at once,
    // without another activation.
    texts.SetLanguage("Japanese");
    const std::vector<std::string> shown = TextsUnder(home.Root());
    for (const char* english : {"Songs", "All", "Favourites", "Last played"}) {
        EXPECT_FALSE(Shows(shown, english)) << english;
    }
    for (const char* japanese :
         {"\u66f2", "\u5168\u66f2", "\u304a\u6c17\u306b\u5165\u308a", "\u6700\u8fd1"}) {
        EXPECT_TRUE(Shows(shown, japanese)) << japanese;
    }
    // The buttons on the rows are checked only after the screen is opened again, since rows are
    // refreshed at activation.
    Open();
    EXPECT_TRUE(Shows(TextsUnder(home.Root()), "\u30d7\u30ec\u30a4")) << "the rows' buttons";
}

}  // namespace
}  // namespace vandor::keyfall
