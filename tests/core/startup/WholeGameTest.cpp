// The packaged game with its real match flow, from process start through a lost run
// to the result screen and a replay.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backends/headless/HeadlessHost.h"
#include "core/navigation/SceneManager.h"
#include "core/startup/KeyfallGame.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/screens/ScreenStack.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/match/ContinuePopUpController.h"
#include "gameplay/match/MainGameSceneController.h"
#include "screens/home/HomeSceneController.h"
#include "screens/menu/MainMenuController.h"
#include "screens/result/ResultSceneController.h"
#include "screens/songlist/SongListSceneController.h"

namespace vandor::keyfall {
namespace {

using backends::headless::HeadlessHost;

HeadlessHost::Options HostOptions() {
    HeadlessHost::Options options;
    options.fps = 64.0f;
    return options;
}

struct WholeGameTest : ::testing::Test {
    // Steps until `done` holds or `seconds` of game time have passed.
    template <typename Done>
    bool StepUntil(Done done, float seconds) {
        const float end = host.Clock().Time() + seconds;
        while (!done() && host.Clock().Time() < end) {
            host.Step();
        }
        return done();
    }
    MainGameSceneController* Game() { return stack.FindAs<MainGameSceneController>("MainGame"); }
    bool RunPrepared() {
        return stack.CurrentScreen() == "MainGame" && Game() != nullptr &&
               Game()->CurrentState() == UIState::TransitioningToGamePlay;
    }
    void TapStartTile() {
        InGameUIController& board = host.Context().Get<InGameUIController>();
        NoteStart& start = board.StartObj();
        ASSERT_TRUE(StepUntil([&] { return start.IsClickable(); }, 3.0f));
        const engine::Vec2 pixel = board.BoardToScreen({start.BoardX() + 136.0f, 240.0f});
        host.Input().Set({{0, platform::TouchPhase::Began, pixel.x, pixel.y}});
        host.Step();
        host.Input().Set({{0, platform::TouchPhase::Ended, pixel.x, pixel.y}});
        host.Step();
        host.Input().Clear();
    }
    int Lives() { return host.Context().Get<ProfileHelper>().CurrentLife(); }

    // Every video is watched to its end, for the game's video buttons.
    struct WatchedVideo : RewardedVideo {
        void UserChoseToWatchAd(std::function<void(bool)> callback) override {
            ++shown;
            callback(true);
        }
        int shown = 0;
    };
    static KeyfallGame::Options GameOptions(WatchedVideo& video) {
        KeyfallGame::Options options;
        options.video = &video;
        return options;
    }

    WatchedVideo video;
    HeadlessHost host{HostOptions()};
    KeyfallGame game{host.Context(), GameOptions(video)};
    engine::ScreenStack& stack = host.Context().Get<engine::ScreenStack>();
};

TEST_F(WholeGameTest, ASongFromItsRowIsLostOfferedAContinueAndEndsOnTheResultScreen) {
    game.LoadFirstScene();
    ASSERT_TRUE(StepUntil([&] { return game.HasEntered(); }, 10.0f));
    auto* home = stack.FindAs<HomeSceneController>("HomeUI");
    ASSERT_NE(home, nullptr);
    // The home screen spawns its rows over the frames after its first one.
    ASSERT_TRUE(StepUntil([&] { return !home->SongItems().empty(); }, 1.0f));
    const int lives = Lives();

    home->SongItems().front()->Root().Click();
    ASSERT_TRUE(StepUntil([&] { return RunPrepared(); }, 3.0f));
    EXPECT_EQ(Lives(), lives - 1);
    // The run reads the packaged configuration, loaded after the scenes were registered.
    EXPECT_EQ(Game()->Gameplay().Services().Config().startingPriceToContinue,
              host.Context().Get<GameManager>().Configuration().startingPriceToContinue);

    // The first tile passes untouched: the run is lost and a continue is offered.
    TapStartTile();
    ASSERT_TRUE(StepUntil([&] { return stack.IsOpen("ContinuePopup"); }, 20.0f));
    auto* popup = stack.FindAs<ContinuePopUpController>("ContinuePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->PriceToContinue(),
              host.Context().Get<GameManager>().Configuration().startingPriceToContinue);

    // Nobody answers: the countdown ends the run on the result screen.
    ASSERT_TRUE(StepUntil([&] { return stack.CurrentScreen() == "ResultUI"; }, 10.0f));
    EXPECT_FALSE(stack.IsOpen("ContinuePopup"));

    // The run scored nothing, so the result screen gave its life back.
    auto* result = stack.FindAs<ResultSceneController>("ResultUI");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Score(), 0);
    EXPECT_EQ(Lives(), lives);

    // Replay: the same song again without loading, a life taken again.
    result->ReplayButton().Click();
    ASSERT_TRUE(StepUntil([&] { return RunPrepared(); }, 3.0f));
    EXPECT_EQ(Lives(), lives - 1);
}

// The packaged catalogue carries a version, which the song list needs before it lists it.
TEST_F(WholeGameTest, TheResultScreensSongsButtonListsThePackagedSongs) {
    game.LoadFirstScene();
    ASSERT_TRUE(StepUntil([&] { return game.HasEntered(); }, 10.0f));
    auto* home = stack.FindAs<HomeSceneController>("HomeUI");
    ASSERT_TRUE(StepUntil([&] { return home != nullptr && !home->SongItems().empty(); }, 1.0f));
    home->SongItems().front()->Root().Click();
    ASSERT_TRUE(StepUntil([&] { return RunPrepared(); }, 3.0f));
    TapStartTile();
    ASSERT_TRUE(StepUntil([&] { return stack.CurrentScreen() == "ResultUI"; }, 30.0f));

    stack.FindAs<ResultSceneController>("ResultUI")->MenuButton().Click();
    ASSERT_TRUE(StepUntil([&] { return stack.CurrentScreen() == "SongList"; }, 3.0f));
    const auto& store = host.Context().Get<GameManager>().StoreData();
    ASSERT_TRUE(store.has_value());
    EXPECT_NE(store->version, 0);
    auto* list = stack.FindAs<SongListSceneController>("SongList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ViewSongList().Songs().size(), store->listAllSongs.size());
    EXPECT_FALSE(list->ViewSongList().Songs().empty());
}

// The game's rewarded video is the one the menu and the result screen offer.
TEST_F(WholeGameTest, TheMenuAndTheResultScreenShowTheGamesVideo) {
    game.LoadFirstScene();
    ASSERT_TRUE(StepUntil([&] { return game.HasEntered(); }, 10.0f));
    ProfileHelper& profile = host.Context().Get<ProfileHelper>();
    const int reward = host.Context().Get<GameManager>().Configuration().videoAdsReward;
    ASSERT_GT(reward, 0);
    const int diamonds = profile.CurrentDiamond();
    auto* menu = stack.FindAs<MainMenuController>("MainMenu");
    ASSERT_NE(menu, nullptr);
    menu->VideoButton().Click();
    EXPECT_EQ(video.shown, 1);
    EXPECT_EQ(profile.CurrentDiamond(), diamonds + reward);

    auto* home = stack.FindAs<HomeSceneController>("HomeUI");
    ASSERT_TRUE(StepUntil([&] { return home != nullptr && !home->SongItems().empty(); }, 1.0f));
    home->SongItems().front()->Root().Click();
    ASSERT_TRUE(StepUntil([&] { return RunPrepared(); }, 3.0f));
    TapStartTile();
    ASSERT_TRUE(StepUntil([&] { return stack.CurrentScreen() == "ResultUI"; }, 30.0f));
    auto* result = stack.FindAs<ResultSceneController>("ResultUI");
    result->VideoRewardButton().Click();
    host.StepFrames(2);
    EXPECT_EQ(video.shown, 2);
    EXPECT_EQ(profile.CurrentDiamond(), diamonds + 2 * reward);
    EXPECT_EQ(result->TotalRewardLabel().GetText(), std::to_string(reward));
}

}  // namespace
}  // namespace vandor::keyfall
