/*
 * Checks when the result screen looks for newly opened songs and which ones its popup lists.
 * Finish records the run, the search shows its result after the first frame, and the popup follows
 * after kUnlockDelay. A new best score starts the search, while the player's total stars decide
 * which songs it finds. The tests therefore set the two apart and also leave the screen before a
 * frame has passed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/result/ResultFixture.h"
#include "screens/unlocked/UnlockSongPopupController.h"

namespace vandor::keyfall {
namespace {

// The result screen records the run and, on a new best score, looks for the songs the
// run's stars opened.
struct ResultUnlockTest : ResultFixture {
    // One song opens at 3 stars and another at 4, so a run's star count alone decides which of
    // them is reached. Played needs none.
    ResultUnlockTest()
        : ResultFixture(
              "1,Played,Someone,,1,played,0,0,120,480,1.0,,0\n"
              "2,At three,Someone,,1,three,10,3,120,480,1.0,,0\n"
              "3,At four,Someone,,1,four,10,4,120,480,1.0,,0\n") {
        stack.Register<UnlockSongPopupController>("SongUnlockedPopup");
    }
    // Gives an empty list both when the popup was not found and when it has no songs, so tests
    // that expect no popup ask the stack instead.
    std::vector<std::string> PopupSongs() {
        std::vector<std::string> songs;
        auto* popup = stack.FindAs<UnlockSongPopupController>("SongUnlockedPopup");
        if (popup != nullptr && popup->NewSongs() != nullptr) {
            for (const SongRef& song : popup->NewSongs()->newlyUnlockedSongs) {
                songs.push_back(song->storeID);
            }
        }
        return songs;
    }
    int BestScore() {
        return host.Context().Get<HighScoreManager>().GetHighScore("played", ScoreType::Score);
    }
};

// Three stars reach the song that needs 3 but not the one that needs 4, so the popup must list
// exactly one.
TEST_F(ResultUnlockTest, ANewBestOpensThePopupWithTheSongsItsStarsReached) {
    ResultSceneController& result = Finish(500, 3);
    EXPECT_EQ(TotalStars(), 3);
    host.StepFrames(1);
    EXPECT_TRUE(result.HasNewSongsUnlocked());
    Seconds(ResultSceneController::kUnlockDelay);
    EXPECT_EQ(stack.TopScene(), "SongUnlockedPopup");
    EXPECT_EQ(PopupSongs(), std::vector<std::string>{"three"});
}

TEST_F(ResultUnlockTest, NoNewBestScoreLooksForNothing) {
    Finish(500, 3);
    Seconds(ResultSceneController::kUnlockDelay + 0.5f);
    // Closes the popup of the first run, which would otherwise still lie on top of the result
    // screen.
    scenes.CloseScene();
    Leave();
    // The total rises to 4, enough to open "four", but 400 does not beat 500, so the search does
    // not start and the result screen stays on top.
    Finish(400, 4);  // one more star, a lower score
    Seconds(ResultSceneController::kUnlockDelay + 0.5f);
    EXPECT_EQ(TotalStars(), 4);
    EXPECT_EQ(stack.TopScene(), "ResultUI");
}

TEST_F(ResultUnlockTest, LeavingDuringTheFirstFrameSuppressesThePopup) {
    using LeaveBy = std::function<void(ResultSceneController&)>;
    const std::vector<std::pair<const char*, LeaveBy>> ways = {
        {"replay", [](ResultSceneController& r) { r.ReplayButton().Click(); }},
        {"menu", [](ResultSceneController& r) { r.MenuButton().Click(); }},
        {"home", [](ResultSceneController& r) { r.HomeButton().Click(); }},
        {"next song", [](ResultSceneController& r) { r.NextSongItem().Root().Click(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        // A fresh record each time, so every run is a new best that opens a song.
        Profile().ListHighScore()->clear();
        // The list was emptied directly, behind the manager's back, so the manager has to work out
        // its figures again.
        host.Context().Get<HighScoreManager>().RefreshMetric();
        Profile().ListBoughtSongs()->clear();
        // Starts each way with the same balance, without the diamonds that earlier runs paid.
        Profile().SetCurrentDiamond(0);
        ResultSceneController& result = Finish(500, 4);
        // Finish steps no frame, so the tap comes before the search has had its turn. The wait
        // that follows is longer than the delay, to catch a popup that is merely late.
        leave(result);
        Seconds(ResultSceneController::kUnlockDelay + 0.5f);
        EXPECT_FALSE(result.HasNewSongsUnlocked());
        EXPECT_FALSE(stack.IsOpen("SongUnlockedPopup"));
        scenes.OpenScene(Scenes::HomeUI, {}, false);
        host.StepFrames(1);
    }
}

TEST_F(ResultUnlockTest, TheTestSwitchShowsEveryOpenedSongAndKeepsTheBestScore) {
    Finish(500, 1);
    Leave();
    // With this switch on, 900 is not stored over 500, and the popup lists songs that are open
    // already. The total is one star, so that is "played" alone: the other two need 3 and 4.
    host.Context().Get<ResultSettings>().fakeUnclockSong = true;
    ResultSceneController& result = Finish(900, 1);
    EXPECT_EQ(BestScore(), 500);
    Seconds(ResultSceneController::kUnlockDelay + 0.5f);
    EXPECT_TRUE(result.HasNewSongsUnlocked());
    EXPECT_EQ(PopupSongs(), std::vector<std::string>{"played"});
}

}  // namespace
}  // namespace vandor::keyfall
