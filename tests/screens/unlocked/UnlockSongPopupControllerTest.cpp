/*
 * Opens the popup for newly unlocked songs over the home screen and checks its timing, its layout
 * and what a tap on a row does. The time line is the same throughout: the rows stay inactive until
 * kShowDelay has passed, then the content rises for kTweenDuration, and then the close button
 * appears. Tests therefore advance the clock by these constants before they look at rows or click
 * them. Plays and clicks are observed through the session data and the list of reports.
 */
#include "screens/unlocked/UnlockSongPopupController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/ScreensFixture.h"
#include "screens/home/HomeSceneController.h"

namespace vandor::keyfall {
namespace {

struct UnlockSongPopupTest : ScreensFixture {
    UnlockSongPopupTest() {
        stack.Register<HomeSceneController>("HomeUI");
        stack.Register<UnlockSongPopupController>("SongUnlockedPopup");
        std::string csv = kCatalogueHeader;
        for (int i = 1; i <= 5; ++i) {
            const std::string n = std::to_string(i);
            // The star field is 0 for these songs, so none of them is held closed by stars.
            csv += n + ",Song " + n + ",Author,,1,s" + n + ",10,0,120,480,1.0,,0\n";
        }
        SetCatalogue(csv);
        StartPlayer();
        // The popup needs a screen beneath it, and this is the one that must be on top again when
        // the popup closes itself.
        scenes.OpenScene(Scenes::HomeUI, {}, false);
    }
    // Hands the popup a model with s1 up to the given count. It can be called again after a close,
    // and the tests then expect the same popup object back.
    UnlockSongPopupController& OpenWith(int songs) {
        NewlyUnlockedSongModel model;
        for (int i = 1; i <= songs; ++i) {
            model.newlyUnlockedSongs.push_back(Song("s" + std::to_string(i)));
        }
        scenes.OpenPopup(Scenes::SongUnlockedPopup, model);
        auto* popup = stack.FindAs<UnlockSongPopupController>("SongUnlockedPopup");
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
};

TEST_F(UnlockSongPopupTest, ThreeRowsShowTheFirstThreeOfFiveNewSongs) {
    UnlockSongPopupController& popup = OpenWith(5);
    // The number of rows is fixed: five songs still give three, and the last two songs get none.
    ASSERT_EQ(popup.SongItems().size(), 3u);
    for (const auto& row : popup.SongItems()) {
        EXPECT_FALSE(row->Root().ActiveSelf());
    }
    EXPECT_FALSE(popup.CloseButton().ActiveSelf());

    Seconds(UnlockSongPopupController::kShowDelay);
    for (std::size_t i = 0; i < 3; ++i) {
        const SongItemView& row = *popup.SongItems()[i];
        EXPECT_TRUE(row.Root().ActiveSelf()) << i;
        EXPECT_EQ(row.Model()->storeID, "s" + std::to_string(i + 1));
    }
    host.StepFrames(1);
    const auto end = popup.ContentTweenEnd();
    ASSERT_TRUE(end.has_value());
    // With three rows shown, 1.5 cell heights is half their combined height, and 100 is added to
    // that.
    EXPECT_FLOAT_EQ(end->y, UnlockSongPopupController::kCellHeight * 1.5f + 100.0f);
    // The grid laid the shown rows out top down.
    EXPECT_GT(popup.SongItems()[0]->Root().LocalPosition().y,
              popup.SongItems()[2]->Root().LocalPosition().y);
    // Even the lowest row has to be above kHiddenRowY, which shows that the grid has moved the
    // rows away from there.
    EXPECT_GT(popup.SongItems()[2]->Root().LocalPosition().y,
              UnlockSongPopupController::kHiddenRowY);

    Seconds(UnlockSongPopupController::kTweenDuration);
    // The end was read while the tween was under way, so this checks that the content really
    // arrives there.
    EXPECT_FLOAT_EQ(popup.Content().LocalPosition().y, end->y);
    EXPECT_TRUE(popup.CloseButton().ActiveSelf());
}

// Once the rows have risen, the title sits just above the first and the close button just
// below the last, all on the card, for any number of new songs.
TEST_F(UnlockSongPopupTest, TheCardHugsTheRowsThatArrive) {
    // A widget's world position is its lower edge, with y growing upwards, so adding the height
    // gives its upper edge.
    auto top = [](const engine::Widget& widget) {
        return widget.WorldPosition().y + widget.Size().y;
    };
    // 5 is more than the popup has rows, so it covers the capped case beside the partly and
    // exactly filled ones.
    for (int songs : {1, 2, 3, 5}) {
        SCOPED_TRACE(songs);
        UnlockSongPopupController& popup = OpenWith(songs);
        Seconds(UnlockSongPopupController::kShowDelay + UnlockSongPopupController::kTweenDuration);
        host.StepFrames(2);
        ASSERT_TRUE(popup.CloseButton().ActiveSelf());
        // Five songs give min(5, 3) = 3 rows, so the last one is index 2. One song makes the first
        // and last row the same.
        const int rows = std::min(songs, UnlockSongPopupController::kRowCount);
        const engine::Button& first = popup.SongItems()[0]->Root();
        const engine::Button& last = popup.SongItems()[static_cast<std::size_t>(rows - 1)]->Root();

        const float titleGap = popup.Title().WorldPosition().y - top(first);
        EXPECT_GT(titleGap, 0.0f) << "the title is clear of the first row";
        EXPECT_LT(titleGap, 80.0f) << "and close above it";
        const float closeGap = last.WorldPosition().y - top(popup.CloseButton());
        EXPECT_GT(closeGap, 0.0f) << "the button is clear of the last row";
        EXPECT_LT(closeGap, 80.0f) << "and close below it";

        const engine::Image& panel = popup.Panel();
        EXPECT_LT(panel.WorldPosition().y, popup.CloseButton().WorldPosition().y);
        EXPECT_GT(top(panel), top(popup.Title()));
        // The popup is closed and given two frames, so that the next count starts from a fresh
        // opening.
        popup.CloseButton().Click();
        host.StepFrames(2);
    }
}

// The rows start their rise below the card: there they are neither drawn (a scroll view
// shows its content only inside itself) nor tapped.
TEST_F(UnlockSongPopupTest, RowsRisingFromBelowTheCardShowOnlyOnIt) {
    UnlockSongPopupController& popup = OpenWith(3);
    Seconds(UnlockSongPopupController::kShowDelay);
    host.StepFrames(2);
    const engine::Image& panel = popup.Panel();
    const engine::ScrollView& window = popup.RowsWindow();
    // The scroll view has exactly the card's rectangle, so cutting the content off at its edges
    // means cutting it off at the card's.
    EXPECT_EQ(window.WorldPosition().x, panel.WorldPosition().x);
    EXPECT_EQ(window.WorldPosition().y, panel.WorldPosition().y);
    EXPECT_EQ(window.Size().x, panel.Size().x);
    EXPECT_EQ(window.Size().y, panel.Size().y);

    engine::Button& last = popup.SongItems()[2]->Root();
    bool inWindow = false;
    // Climbs from the row to the root. The row counts as inside if the scroll view is among its
    // ancestors at any depth.
    for (const engine::Node* node = &last; node != nullptr; node = node->Parent()) {
        inWindow = inWindow || node == &window;
    }
    EXPECT_TRUE(inWindow);
    const engine::Vec3 at = last.WorldPosition();
    // The tap lands 5 above the row's lower edge, so a margin of 10 keeps that point below the
    // card as well.
    ASSERT_LT(at.y + 10.0f, panel.WorldPosition().y) << "the last row starts below the card";
    const engine::Vec2 belowTheCard{at.x + last.Size().x / 2.0f, at.y + 5.0f};
    // Tap goes by a screen point, unlike Click on a widget, so it shows whether the row can be
    // reached there.
    stack.Tap(belowTheCard);
    EXPECT_TRUE(reports.entries.empty());

    // Where it comes to rest on the card, it plays.
    Seconds(UnlockSongPopupController::kTweenDuration);
    host.StepFrames(1);
    const engine::Vec3 rest = last.WorldPosition();
    stack.Tap({rest.x + last.Size().x / 2.0f, rest.y + last.Size().y / 2.0f});
    EXPECT_EQ(reports.entries, std::vector<std::string>{"click:Play song in UNLOCKED POPUP"});
}

TEST_F(UnlockSongPopupTest, ATapPlaysTheSongOnceAndASecondDoesNothing) {
    UnlockSongPopupController& popup = OpenWith(2);
    Seconds(UnlockSongPopupController::kShowDelay + 0.1f);
    SessionDataModel& session = host.Context().Get<GameManager>().SessionData();
    // Set first so that the check after the click proves that playing from the popup clears it.
    session.songFromClickRewardVideoAd = true;
    popup.SongItems()[1]->Root().Click();
    ASSERT_NE(session.currentLevel, nullptr);
    EXPECT_EQ(session.currentLevel->songData->storeID, "s2");
    EXPECT_FALSE(session.songFromClickRewardVideoAd);
    const auto first = session.currentLevel;
    popup.SongItems()[0]->Root().Click();
    // The same level object must remain. A second start with another song would have replaced it.
    EXPECT_EQ(session.currentLevel, first);
    EXPECT_EQ(reports.entries, std::vector<std::string>{"click:Play song in UNLOCKED POPUP"});
    // The click sets the level at once, but the scene changes only after this delay.
    Seconds(SceneManager::kMainGameDelay);
    EXPECT_EQ(stack.CurrentScreen(), "MainGame");
}

TEST_F(UnlockSongPopupTest, ReopeningSubscribesEachRowOnce) {
    UnlockSongPopupController& popup = OpenWith(1);
    popup.CloseButton().Click();
    OpenWith(1);
    Seconds(UnlockSongPopupController::kShowDelay + 0.1f);
    popup.SongItems()[0]->Root().Click();
    // Comparing the whole list fails on a second entry, which a handler left over from the first
    // opening could add.
    EXPECT_EQ(reports.entries, std::vector<std::string>{"click:Play song in UNLOCKED POPUP"});
}

TEST_F(UnlockSongPopupTest, WithoutDataThePopupClosesItself) {
    scenes.OpenPopup(Scenes::SongUnlockedPopup);
    host.StepFrames(2);
    EXPECT_EQ(stack.TopScene(), "HomeUI");
    auto* popup = stack.FindAs<UnlockSongPopupController>("SongUnlockedPopup");
    ASSERT_NE(popup, nullptr);
    // The popup can still be found after closing, and NewSongs stays null because no model was
    // passed.
    EXPECT_EQ(popup->NewSongs(), nullptr);
}

}  // namespace
}  // namespace vandor::keyfall
