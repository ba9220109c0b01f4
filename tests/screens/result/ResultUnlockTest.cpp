#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameplay/run/Counter.h"
#include "records/LevelDataModel.h"
#include "screens/ScreensFixture.h"
#include "screens/home/HomeSceneController.h"
#include "screens/result/ResultSceneController.h"
#include "screens/unlocked/UnlockSongPopupController.h"

namespace vandor::keyfall {
namespace {

// The result screen records the run and, on a new best score, looks for the songs the
// run's stars opened.
struct ResultUnlockTest : ScreensFixture {
    ResultUnlockTest() {
        stack.Register<ResultSceneController>("ResultUI");
        stack.Register<HomeSceneController>("HomeUI");
        stack.Register<UnlockSongPopupController>("SongUnlockedPopup");
        SetCatalogue(std::string(kCatalogueHeader) +
                     "1,Played,Someone,,1,played,0,0,120,480,1.0,,0\n"
                     "2,At three,Someone,,1,three,10,3,120,480,1.0,,0\n"
                     "3,At four,Someone,,1,four,10,4,120,480,1.0,,0\n");
        StartPlayer();
        auto level = std::make_shared<LevelDataModel>();
        level->songData = Song("played");
        host.Context().Get<GameManager>().SessionData().currentLevel = level;
    }
    ResultSceneController& Finish(int score, int stars) {
        Counter& counter = host.Context().Get<Counter>();
        counter.Clear();
        counter.Count(Counter::KeyScore, score);
        counter.Count(Counter::KeyStar, stars);
        scenes.OpenScene(Scenes::ResultUI, {}, false);
        return *stack.FindAs<ResultSceneController>("ResultUI");
    }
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
};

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
    scenes.CloseScene();
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    host.StepFrames(1);
    Finish(400, 4);  // one more star, a lower score
    Seconds(ResultSceneController::kUnlockDelay + 0.5f);
    EXPECT_EQ(TotalStars(), 4);
    EXPECT_EQ(stack.TopScene(), "ResultUI");
}

TEST_F(ResultUnlockTest, LeavingDuringTheFirstFrameSuppressesThePopup) {
    ResultSceneController& result = Finish(500, 4);
    result.Home();
    Seconds(ResultSceneController::kUnlockDelay + 0.5f);
    EXPECT_FALSE(result.HasNewSongsUnlocked());
    EXPECT_TRUE(PopupSongs().empty());
    EXPECT_EQ(stack.TopScene(), "HomeUI");
}

}  // namespace
}  // namespace vandor::keyfall
