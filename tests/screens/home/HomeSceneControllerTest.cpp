#include "screens/home/HomeSceneController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/ScreensFixture.h"
#include "screens/home/SongOpening.h"

namespace vandor::keyfall {
namespace {

struct HomeSceneTest : ScreensFixture {
    HomeSceneTest() {
        stack.Register<HomeSceneController>("HomeUI");
        SetCatalogue(std::string(kCatalogueHeader) +
                     "7,First,Someone,,1,first,0,0,120,480,1.0,,0\n"
                     "3,Second,Another,,1,second,0,0,120,480,1.0,,1\n"
                     "9,Locked,Nobody,,1,locked,0,3,120,480,1.0,,2\n"
                     "12,Bought only,Nobody,,1,premium,40,-1,120,480,1.0,,0\n");
    }
    HomeSceneController& Open() {
        scenes.OpenScene(Scenes::HomeUI, {}, false);
        auto* home = stack.FindAs<HomeSceneController>("HomeUI");
        EXPECT_NE(home, nullptr);
        return *home;
    }
};

TEST_F(HomeSceneTest, ShowsOneRowPerCatalogueSongInCatalogueOrder) {
    HomeSceneController& home = Open();
    struct Row {
        const char* title;
        const char* index;
        bool opened;
        const char* locked;
    };
    const Row expected[] = {
        {"First", "7", true, ""},
        {"Second", "3", true, ""},
        {"Locked", "9", false, "3 stars to unlock"},
        {"Bought only", "12", false, ""},
    };
    ASSERT_EQ(home.SongItems().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SongItemView& row = *home.SongItems()[i];
        EXPECT_EQ(row.Title().GetText(), expected[i].title);
        EXPECT_EQ(row.IndexLabel().GetText(), expected[i].index);
        EXPECT_EQ(row.IsOpened(), expected[i].opened) << expected[i].title;
        EXPECT_EQ(row.UnlockedGroup().ActiveSelf(), expected[i].opened);
        EXPECT_EQ(row.LockedGroup().ActiveSelf(), !expected[i].opened);
        EXPECT_EQ(row.Root().Interactable(), expected[i].opened);
        if (*expected[i].locked != '\0') {
            EXPECT_EQ(row.DeficientStar().GetText(), expected[i].locked);
        }
    }
    // The rows hang top down in the list, the first highest.
    EXPECT_GT(home.SongItems()[0]->Root().WorldPosition().y,
              home.SongItems()[1]->Root().WorldPosition().y);
}

TEST_F(HomeSceneTest, ATapOnAnOpenedRowStoresANewLevelAndOpensTheBoardOnce) {
    HomeSceneController& home = Open();
    SessionDataModel& session = host.Context().Get<GameManager>().SessionData();
    session.songFromDailyMission = true;
    session.songFromClickRewardVideoAd = true;

    home.SongItems()[1]->Root().Click();
    ASSERT_NE(session.currentLevel, nullptr);
    // The catalogue's own record, not a copy.
    EXPECT_EQ(session.currentLevel->songData, home.SongItems()[1]->Model());
    EXPECT_EQ(session.currentLevel->songData->storeID, "second");
    EXPECT_FALSE(session.songFromDailyMission);
    EXPECT_FALSE(session.songFromClickRewardVideoAd);
    const auto first = session.currentLevel;

    // One start per activation: a second tap changes nothing.
    home.SongItems()[0]->Root().Click();
    EXPECT_EQ(session.currentLevel, first);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    Seconds(SceneManager::kMainGameDelay);
    EXPECT_EQ(stack.CurrentScreen(), "MainGame");
    EXPECT_EQ(journal, (std::vector<std::string>{"MainGame:"}));

    // Back on the home screen a song can be started again.
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    home.SongItems()[0]->Root().Click();
    EXPECT_EQ(session.currentLevel->songData->storeID, "first");
    EXPECT_NE(session.currentLevel, first);
}

TEST_F(HomeSceneTest, ALockedRowStartsNothing) {
    HomeSceneController& home = Open();
    home.SongItems()[2]->Root().Click();
    home.SongItems()[3]->Root().Click();
    Seconds(SceneManager::kMainGameDelay);
    EXPECT_EQ(host.Context().Get<GameManager>().SessionData().currentLevel, nullptr);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
}

TEST_F(HomeSceneTest, BackAsksBeforeQuitting) {
    Open();
    ASSERT_TRUE(stack.Back());
    EXPECT_EQ(stack.TopScene(), "MessageBoxPopup");
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
}

TEST_F(HomeSceneTest, WithoutACatalogueTheListIsEmpty) {
    host.Context().Get<GameManager>().StoreData().reset();
    EXPECT_TRUE(Open().SongItems().empty());
}

TEST(SongOpening, OpensByStarsOrByPurchase) {
    struct Case {
        int starsToUnlock;
        int totalStars;
        bool bought;
        bool opened;
    };
    const Case cases[] = {
        {0, 0, false, true}, {3, 2, false, false},   {3, 3, false, true},
        {3, 0, true, true},  {-1, 99, false, false}, {-1, 0, true, true},
    };
    for (const Case& c : cases) {
        SongDataModel song;
        song.storeID = "song";
        song.starsToUnlock = c.starsToUnlock;
        const std::vector<std::string> bought =
            c.bought ? std::vector<std::string>{"other", "song"} : std::vector<std::string>{};
        EXPECT_EQ(IsSongOpened(song, c.totalStars, &bought), c.opened)
            << c.starsToUnlock << " " << c.totalStars << " " << c.bought;
    }
    SongDataModel buyOnly;
    buyOnly.starsToUnlock = -1;
    EXPECT_FALSE(IsSongOpened(buyOnly, 0, nullptr));
}

}  // namespace
}  // namespace vandor::keyfall
