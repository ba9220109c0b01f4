// The menu layer in the whole packaged game: loaded by the startup beside the home
// screen, its header from the packaged player data, its tabs and bars following the
// screens as the player moves between them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/headless/HeadlessHost.h"
#include "core/navigation/SceneManager.h"
#include "core/startup/KeyfallGame.h"
#include "data/game/GameManager.h"
#include "engine/screens/ScreenStack.h"
#include "progression/DailyRewardCycle.h"
#include "records/GameConsts.h"
#include "screens/menu/MainMenuController.h"

namespace vandor::keyfall {
namespace {

using backends::headless::HeadlessHost;

HeadlessHost::Options HostOptions() {
    HeadlessHost::Options options;
    options.fps = 64.0f;
    return options;
}

// The board is a plain scene here: the menu only needs its name.
class BoardStandIn : public engine::SceneController {
  public:
    using SceneController::SceneController;
};

struct GameMenuTest : ::testing::Test {
    GameMenuTest() : game(host.Context(), Options()) {
        // Today's gift is claimed: no daily reward popup takes the taps meant for the menu.
        host.Preferences().SetString(GameConsts::KEY_DAILY_REWARD,
                                     DailyRewardCycle::Join(host.Clock().LocalNow(), 0));
        game.LoadFirstScene();
        const float end = host.Clock().Time() + 10.0f;
        while (!game.HasEntered() && host.Clock().Time() < end) {
            host.Step();
        }
    }
    static KeyfallGame::Options Options() {
        KeyfallGame::Options options;
        options.registerMatchScenes = [](engine::ScreenStack& scenes) {
            scenes.Register<BoardStandIn>(std::string(GetName(Scenes::MainGame)));
        };
        return options;
    }
    void Seconds(float seconds) { host.StepFrames(static_cast<int>(seconds * 64.0f) + 1); }
    // Taps the middle of the widget, as a finger would.
    bool TapOn(const engine::Widget& widget) {
        const engine::Vec3 corner = widget.WorldPosition();
        return stack.Tap({corner.x + widget.Size().x / 2.0f, corner.y + widget.Size().y / 2.0f});
    }

    HeadlessHost host{HostOptions()};
    KeyfallGame game;
    engine::ScreenStack& stack = host.Context().Get<engine::ScreenStack>();
    SceneManager& scenes = host.Context().Get<SceneManager>();
};

TEST_F(GameMenuTest, TheStartupLoadsTheMenuWithTheHeaderAndTabsOfTheNewPlayer) {
    ASSERT_TRUE(game.HasEntered());
    auto* menu = stack.FindAs<MainMenuController>("MainMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(stack.Menu(), "MainMenu");
    EXPECT_TRUE(scenes.IsMenuReady());
    Seconds(MenuBarTween::kDuration);

    EXPECT_EQ(menu->CurrentState(), MainMenuState::ShowAll);
    EXPECT_TRUE(menu->IsMenuActive());
    const GameConfigModel& configs = host.Context().Get<GameManager>().Configuration();
    ASSERT_GT(configs.firstDiamon, 0) << "the packaged configuration gives new players diamonds";
    EXPECT_EQ(menu->Widgets().lbDiamond->GetText(), std::to_string(configs.firstDiamon));
    EXPECT_EQ(menu->Widgets().lbStar->GetText(), "0");
    EXPECT_EQ(menu->Widgets().lbTabs[0]->GetText(), "Home");
    EXPECT_EQ(menu->Widgets().lbTabs[3]->GetText(), "Settings");
    EXPECT_EQ(menu->Widgets().lbVideoReward->GetText(),
              "+" + std::to_string(configs.videoAdsReward) + " free");
    EXPECT_TRUE(menu->Tab(0).IsOn());
}

TEST_F(GameMenuTest, TheTabsAndBarsFollowThePlayerBetweenScreens) {
    auto* menu = stack.FindAs<MainMenuController>("MainMenu");
    ASSERT_NE(menu, nullptr);
    Seconds(MenuBarTween::kDuration);

    // The settings tab, tapped on screen, opens the settings screen.
    ASSERT_TRUE(TapOn(menu->Tab(3)));
    Seconds(SceneManager::kSceneChangeDelay);
    EXPECT_EQ(stack.CurrentScreen(), "SettingUI");
    EXPECT_TRUE(menu->Tab(3).IsOn());
    EXPECT_EQ(menu->CurrentState(), MainMenuState::ShowAll);

    // Leaving it for the home screen, once the bars have settled, marks the home tab again.
    Seconds(MenuBarTween::kDuration);
    ASSERT_TRUE(TapOn(menu->Tab(0)));
    Seconds(SceneManager::kSceneChangeDelay);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    EXPECT_TRUE(menu->Tab(0).IsOn());
    EXPECT_FALSE(menu->Tab(3).IsOn());

    // The board hides both bars, and the menu goes off until a screen wants a bar.
    scenes.OpenScene(Scenes::MainGame);
    Seconds(SceneManager::kMainGameDelay);
    EXPECT_EQ(menu->CurrentState(), MainMenuState::HideAll);
    Seconds(MainMenuController::kDeactivateDelay);
    EXPECT_FALSE(menu->IsMenuActive());
    // Its tabs take no taps meanwhile.
    EXPECT_FALSE(TapOn(menu->Tab(1)));
    EXPECT_EQ(stack.CurrentScreen(), "MainGame");

    scenes.OpenScene(Scenes::ResultUI, {}, false);
    EXPECT_TRUE(menu->IsMenuActive());
    EXPECT_EQ(menu->CurrentState(), MainMenuState::ShowTopBar);
}

}  // namespace
}  // namespace vandor::keyfall
