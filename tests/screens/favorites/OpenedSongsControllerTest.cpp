/*
 * Checks the screen that lists the player's favourite songs and starts one on a tap. Each test
 * writes song ids into the profile before the scene opens, because the rows are built from that
 * list at activation. The rows are then read for order and numbering, or one is clicked and the
 * session's current level examined.
 */
#include "screens/favorites/OpenedSongsController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

struct OpenedSongsTest : ScreensFixture {
    OpenedSongsTest() {
        stack.Register<OpenedSongsController>("OpenedSongs");
        SetCatalogue(std::string(kCatalogueHeader) +
                     "7,First,A,,1,first,0,0,120,480,1.0,,0\n"
                     "3,Second,B,,1,second,0,0,120,480,1.0,,0\n"
                     "9,Locked,C,,1,locked,5,3,120,480,1.0,,0\n");
        StartPlayer();
    }
    OpenedSongsController& Open() {
        scenes.OpenScene(Scenes::OpenedSongs, {}, false);
        host.StepFrames(3);
        return *stack.FindAs<OpenedSongsController>("OpenedSongs");
    }
};

TEST_F(OpenedSongsTest, ShowsTheFavouritesInCatalogueOrderNumberedFromOne) {
    *Profile().UserFavoriteSongs() = {9, 7};
    // Saved as 9 then 7, the songs still appear as 7 then 9, because the catalogue lists them that
    // way. The labels show the position, not the id.
    OpenedSongsController& screen = Open();
    ASSERT_EQ(screen.SongItemViews().size(), 2u);
    EXPECT_EQ(screen.SongItemViews()[0]->Model()->storeID, "first");
    EXPECT_EQ(screen.SongItemViews()[0]->IndexLabel().GetText(), "1");
    EXPECT_EQ(screen.SongItemViews()[1]->Model()->storeID, "locked");
    EXPECT_EQ(screen.SongItemViews()[1]->IndexLabel().GetText(), "2");

    // Rebuilt at each activation, with no rows left over.
    *Profile().UserFavoriteSongs() = {3};
    scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    Open();
    ASSERT_EQ(screen.SongItemViews().size(), 1u);
    // One row and one further child; rows left from the first visit would raise the count.
    EXPECT_EQ(screen.Songs().ChildCount(), 2u);
}

TEST_F(OpenedSongsTest, StartsASongKeepingWhereTheRunCameFrom) {
    *Profile().UserFavoriteSongs() = {3};
    OpenedSongsController& screen = Open();
    SessionDataModel& session = host.Context().Get<GameManager>().SessionData();
    // Set beforehand to show that a start from here leaves the flag alone, whereas a row on the
    // home screen clears it.
    session.songFromDailyMission = true;
    screen.SongItemViews()[0]->Root().Click();
    ASSERT_NE(session.currentLevel, nullptr);
    EXPECT_EQ(session.currentLevel->songData->storeID, "second");
    EXPECT_TRUE(session.songFromDailyMission);
    EXPECT_EQ(reports.entries, std::vector<std::string>{"click:Play song in Favorite"});
}

}  // namespace
}  // namespace vandor::keyfall
