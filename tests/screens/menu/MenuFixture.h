#pragma once

// The menu layer loaded beside recording screens, on a new player with 35 diamonds and
// no stars, with a rewarded video the test answers by hand.

#include <functional>
#include <string>
#include <utility>

#include "data/GameConfigModel.h"
#include "data/game/GameManager.h"
#include "data/player/HighScoreManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/scene/Stage.h"
#include "gameplay/ports/RewardedVideo.h"
#include "screens/ScreensFixture.h"
#include "screens/menu/MainMenuController.h"

namespace vandor::keyfall {

// Keeps the callback until the test says how the video ended.
class ScriptedVideo : public RewardedVideo {
  public:
    void UserChoseToWatchAd(std::function<void(bool earned)> callback) override {
        ++shown;
        pending = std::move(callback);
    }
    void Finish(bool earned) {
        auto callback = std::move(pending);
        pending = nullptr;
        ASSERT_TRUE(callback) << "no video is showing";
        callback(earned);
    }

    int shown = 0;
    std::function<void(bool)> pending;
};

struct MenuFixture : ScreensFixture {
    static constexpr int kNewPlayerDiamonds = 35;
    static constexpr int kVideoReward = 5;
    // Where the bars stand when shown, and off screen.
    static constexpr engine::Vec3 kTopShown{
        0.0f, engine::Stage::kCanvasHeight - MainMenuLayout::kTopBarHeight, 0.0f};
    static constexpr engine::Vec3 kTopHidden{
        0.0f, kTopShown.y + MainMenuController::menubarFloatDistance, 0.0f};
    static constexpr engine::Vec3 kBottomShown{0.0f, 0.0f, 0.0f};
    static constexpr engine::Vec3 kBottomHidden{0.0f, -MainMenuController::menubarFloatDistance,
                                                0.0f};

    MenuFixture() {
        stack.Register<MainMenuController>("MainMenu");
        for (Scenes scene : {Scenes::HomeUI, Scenes::SkinGameUI, Scenes::SettingUI,
                             Scenes::ResultUI, Scenes::SongList, Scenes::AchievementListUI}) {
            stack.Register(std::string(GetName(scene)), [this](engine::GameContext& context) {
                return std::make_unique<RecordingScene>(context, journal);
            });
        }
        engine::GameContext& context = host.Context();
        context.Get<engine::Localization>().Load({
            {"Key", "English"},
            {"menu_tab_home", "Home"},
            {"menu_tab_skins", "Skins"},
            {"menu_tab_missions", "Missions"},
            {"menu_tab_settings", "Settings"},
            {"menu_video_reward", "+{0} free"},
        });
        GameManager& game = context.Get<GameManager>();
        GameConfigModel configs;
        configs.videoAdsReward = kVideoReward;
        configs.firstDiamon = kNewPlayerDiamonds;
        game.GameConfigs() = configs;
        game.ConnectProfile(profile);
        profile.Initialize();
        profile.InitializeUserData();  // no file yet: a new player
        context.Get<HighScoreManager>().Initialize();
    }

    // Loads the menu and lets its first frame (the set-up) pass.
    MainMenuController& LoadMenu() {
        scenes.LoadMenu();
        auto* menu = stack.FindAs<MainMenuController>("MainMenu");
        EXPECT_NE(menu, nullptr);
        menu->SetRewardedVideo(&video);
        host.StepFrames(1);
        return *menu;
    }

    // A finished song with this many stars in the player's record, announced.
    void AddStars(const std::string& song, int stars) {
        ScoreItemModel item;
        item.itemName = song;
        item.highestStar = stars;
        profile.ListHighScore()->push_back(item);
        host.Context().Get<HighScoreManager>().RefreshMetric();
    }

    ProfileHelper& profile = host.Context().Get<ProfileHelper>();
    ScriptedVideo video;
};

}  // namespace vandor::keyfall
