/*
 * Drives the song list screen through its controller and checks what its rows show, how they are
 * reused while scrolling, and what a click on one does. A test sets a catalogue first and then
 * opens the screen, because the list takes its songs on opening. The positions and storeIDs on
 * show are read back from the live rows, so the checks cover what a player would see. Some tests
 * leave the screen and reopen it while still using the view from the first opening, which relies
 * on the screen object being kept.
 */
#include "screens/songlist/SongListSceneController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

// The star requirement and the storeID both come from the index: i = 2 gives "2,Song
// 2,Author,,1,s2,10,2,120,480,1.0,,0", a song that costs 10 and needs 2 stars.
std::string Catalogue(int songs) {
    // Song i needs i stars, so every song past the first starts closed.
    std::string csv = kCatalogueHeader;
    for (int i = 0; i < songs; ++i) {
        const std::string n = std::to_string(i);
        csv += n + ",Song " + n + ",Author,,1,s" + n + ",10," + n + ",120,480,1.0,,0\n";
    }
    return csv;
}

struct SongListTest : ScreensFixture {
    SongListTest() {
        stack.Register<SongListSceneController>("SongList");
        StartPlayer();
    }
    SongListView& Open() {
        scenes.OpenScene(Scenes::SongList, {}, false);
        auto* screen = stack.FindAs<SongListSceneController>("SongList");
        // ASSERT_NE would not compile here, since it returns void and this function has to return
        // a reference.
        EXPECT_NE(screen, nullptr);
        return screen->ViewSongList();
    }
    // Position and storeID of every row on show, top first.
    std::vector<std::pair<int, std::string>> Shown(SongListView& view) {
        std::vector<std::pair<int, std::string>> shown;
        for (const auto& row : view.List().Rows()) {
            // A row without a position is not in use and is left out, so the result can be shorter
            // than Rows().
            const auto position = view.List().PositionOf(*row);
            if (position) {
                const SongItemView* item = view.ItemOf(*row);
                shown.emplace_back(*position, item->Model()->storeID);
            }
        }
        // Positions count down from 0 at the top, so descending order reads top to bottom. Rows()
        // itself stops following that order once rows are reused.
        std::sort(shown.begin(), shown.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        return shown;
    }
};

TEST_F(SongListTest, FiveSongsTakePositionsZeroToMinusFourWithOneSpacerAfterTheLast) {
    SetCatalogue(Catalogue(5));
    SongListView& view = Open();
    EXPECT_EQ(view.List().MaxPosition(), 0);
    EXPECT_EQ(view.List().MinPosition(), -4);
    EXPECT_EQ(view.LimitItemScroll(), -4);
    // Closed songs first, each group by the stars that open them.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "s1"}, {-1, "s2"}, {-2, "s3"}, {-3, "s4"}, {-4, "s0"}};
    EXPECT_EQ(Shown(view), expected);
    ASSERT_TRUE(view.HasSpacer());
    ASSERT_NE(view.List().Spacer(), nullptr);
    // Below the last row.
    const float lastRowY = view.List().Rows()[4]->WorldPosition().y;
    EXPECT_LT(view.List().Spacer()->WorldPosition().y, lastRowY);
    const SongItemView* top = view.ItemOf(*view.List().Rows()[0]);
    // The label counts from 1 while positions fall from 0: position 0 reads "1" and position -59
    // reads "60".
    EXPECT_EQ(top->IndexLabel().GetText(), "1");
    EXPECT_FALSE(host.Context().Get<GameManager>().SessionData().needAttentionSongList);
}

TEST_F(SongListTest, ScrollingFarDownReusesTheSameRowsForLaterSongs) {
    SetCatalogue(Catalogue(60));
    SongListView& view = Open();
    // The addresses are kept so that object identity can be compared after scrolling, not just the
    // number of rows.
    std::vector<const engine::Widget*> rows;
    for (const auto& row : view.List().Rows()) {
        rows.push_back(row.get());
    }
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(SongListView::kRowCount));
    // The spacer goes after the last song, and with 60 songs that one is not on a row yet.
    EXPECT_FALSE(view.HasSpacer());

    // Drag the list most of the way down in finger-sized steps.
    for (int step = 0; step < 200; ++step) {
        view.List().Drag({0.0f, 40.0f});
    }
    const auto shown = Shown(view);
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.front().first, -30);
    for (const auto& [position, storeID] : shown) {
        // Sorted closed-first by stars: position -k shows song k + 1, the opened s0 last.
        const int k = -position;
        // At position -31, k is 31 and the row must show s32. At -59 the formula would give s60,
        // which does not exist, because that place belongs to s0.
        EXPECT_EQ(storeID, k == 59 ? "s0" : "s" + std::to_string(k + 1)) << position;
    }
    // The same row objects, filled anew.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(view.List().Rows()[i].get(), rows[i]);
    }
    // One item view per row, however many songs have passed through it.
    EXPECT_EQ(view.ItemViewCount(), rows.size());

    view.List().SetOffset(view.List().MaxOffset());
    EXPECT_EQ(Shown(view).back(), (std::pair<int, std::string>{-59, "s0"}));
    EXPECT_TRUE(view.HasSpacer());
    const SongItemView* last = nullptr;
    for (const auto& row : view.List().Rows()) {
        // The row is searched for by position because reuse leaves no fixed link between a row's
        // index and its place in the list.
        if (view.List().PositionOf(*row) == -59) {
            last = view.ItemOf(*row);
        }
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->IndexLabel().GetText(), "60");
}

TEST_F(SongListTest, TheSameCatalogueVersionKeepsTheFirstOrderWhileRowsShowNewStates) {
    SetCatalogue(Catalogue(5));
    SongListView& view = Open();
    SetStars("s0", 2);  // opens s1 and s2
    scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    Open();
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "s1"}, {-1, "s2"}, {-2, "s3"}, {-3, "s4"}, {-4, "s0"}};
    EXPECT_EQ(Shown(view), expected);
    // With 2 stars s1 in row 0 is open, while s3 in row 2 still needs 3.
    EXPECT_TRUE(view.ItemOf(*view.List().Rows()[0])->IsOpened());
    EXPECT_FALSE(view.ItemOf(*view.List().Rows()[2])->IsOpened());

    // A new version takes the new order.
    host.Context().Get<GameManager>().StoreData()->version = 2;
    scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    Open();
    // Under the new order the open s1 and s2 drop behind the closed songs, which leaves s3 at the
    // top.
    EXPECT_EQ(Shown(view).front().second, "s3");
}

TEST_F(SongListTest, AnEmptyCatalogueKeepsThePreviousList) {
    SetCatalogue(Catalogue(3));
    SongListView& view = Open();
    SetCatalogue(kCatalogueHeader, 2);
    scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    Open();
    EXPECT_EQ(view.Songs().size(), 3u);
    EXPECT_EQ(Shown(view).size(), 3u);
}

TEST_F(SongListTest, ARowStartsItsSongOncePerActivationAndClosedRowsAreBought) {
    SetCatalogue(Catalogue(5));
    Profile().SetCurrentDiamond(15);
    SongListView& view = Open();
    // The first click only buys: 15 - 10 leaves 5 diamonds, and no level is set. It takes a second
    // click on the now open row to start the song.
    SongItemView& closed = *view.ItemOf(*view.List().Rows()[0]);  // s1, 10 diamonds
    closed.Root().Click();
    EXPECT_EQ(Profile().CurrentDiamond(), 5);
    EXPECT_TRUE(closed.IsOpened());
    EXPECT_EQ(host.Context().Get<GameManager>().SessionData().currentLevel, nullptr);

    SessionDataModel& session = host.Context().Get<GameManager>().SessionData();
    // Raised beforehand so that the check below proves that starting from the list clears it.
    session.songFromDailyMission = true;
    closed.Root().Click();
    ASSERT_NE(session.currentLevel, nullptr);
    EXPECT_EQ(session.currentLevel->songData->storeID, "s1");
    EXPECT_FALSE(session.songFromDailyMission);
    // s0 could be played, so only the start already made in this activation can be what holds it
    // back.
    view.ItemOf(*view.List().Rows()[4])->Root().Click();  // s0, opened: ignored
    EXPECT_EQ(session.currentLevel->songData->storeID, "s1");
    EXPECT_EQ(reports.entries.back(), "click:Play song in List");
    // The song list does not log its purchases by name.
    EXPECT_EQ(reports.entries.front(),
              "event:Buy Ingame Item:Item Type=Songs1:Quantity=1:Price=10");
}

}  // namespace
}  // namespace vandor::keyfall
