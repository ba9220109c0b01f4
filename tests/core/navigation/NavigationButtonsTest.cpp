// The splash screen after the stack's first scene, and the screens' buttons
// that open a screen or a popup.

#include <gtest/gtest.h>

#include "core/navigation/KeyfallSceneManager.h"
#include "core/navigation/NavigationFixture.h"
#include "core/navigation/PopupButton.h"
#include "core/navigation/SceneNavigationButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace vandor::keyfall {
namespace {

TEST_F(NavigationFixture, TheSplashScreenOpensAtOnceWhenTheStackHasLoadedItsFirstScene) {
    SceneManager& manager = StartManager();
    // The result is dropped because creating the service is what matters: it opens the splash
    // screen when the stack reports its first scene.
    host.Context().Get<KeyfallSceneManager>();
    EXPECT_EQ(stack.CurrentScreen(), "");

    stack.LoadFirstScene();
    EXPECT_TRUE(stack.FirstSceneLoaded());
    EXPECT_EQ(stack.CurrentScreen(), "SplashScreen") << "without the leaving animation";
    EXPECT_EQ(manager.CurrentScene(), Scenes::SplashScreen);
    EXPECT_EQ(Take(), Journal{"SplashScreen data none"});
}

TEST_F(NavigationFixture, AGoneGameHookLeavesTheStackAlone) {
    StartManager();
    host.Context().Get<KeyfallSceneManager>();
    // Destroying the service must also end its link to the stack, or loading the first scene would
    // still open the splash screen.
    host.Context().Destroy<KeyfallSceneManager>();
    stack.LoadFirstScene();
    EXPECT_EQ(stack.CurrentScreen(), "");
}

TEST_F(NavigationFixture, ScreenButtonsOpenTheirSceneOrPopupWhenClicked) {
    SceneManager& manager = StartManager();
    // Starts away from home, because a request for the current screen would change nothing.
    manager.OpenScene(Scenes::SongList, {}, false);
    auto& ui = host.Context().Get<engine::UiSystem>();
    engine::Button homeButton(ui, "home");
    engine::Button livesButton(ui, "lives");
    SceneNavigationButton toHome(manager);
    PopupButton lives(manager, Scenes::LivesPopup);
    toHome.BindTo(homeButton);
    lives.BindTo(livesButton);
    EXPECT_EQ(toHome.navigateTo, Scenes::HomeUI) << "home unless the screen says otherwise";

    homeButton.Click();
    EXPECT_FALSE(manager.CanChangeScene()) << "with the leaving animation";
    // Ten frames last 0.15625 s, just past the 0.135 s leaving animation.
    Frames(10);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");

    livesButton.Click();
    EXPECT_EQ(stack.TopScene(), "LivesPopup");
    EXPECT_EQ(manager.CurrentScene(), Scenes::HomeUI);

    // The target is read at the click and not at BindTo, so a bound button can be pointed
    // elsewhere.
    toHome.navigateTo = Scenes::SettingUI;
    homeButton.Click();
    Frames(10);
    EXPECT_EQ(stack.CurrentScreen(), "SettingUI");
}

}  // namespace
}  // namespace vandor::keyfall
