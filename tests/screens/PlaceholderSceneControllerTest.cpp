/*
 * Drives the placeholder scene through real navigation, once as a full screen and once as a popup.
 * Both tests start on the home screen, open a placeholder by its scene value, leave it and then
 * check that navigation is back at home.
 */
#include "screens/PlaceholderSceneController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "screens/ScreensFixture.h"
#include "screens/home/HomeSceneController.h"

namespace vandor::keyfall {
namespace {

struct PlaceholderSceneTest : ScreensFixture {
    PlaceholderSceneTest() {
        stack.Register<HomeSceneController>("HomeUI");
        Register("SettingUI", PlaceholderSceneController::Kind::Screen);
        Register("LivesPopup", PlaceholderSceneController::Kind::Popup);
        scenes.OpenScene(Scenes::HomeUI, {}, false);
    }
    void Register(const char* name, PlaceholderSceneController::Kind kind) {
        // The factory may run after this call has returned, so it captures kind by value; a
        // reference would dangle.
        stack.Register(name, [kind](engine::GameContext& context) {
            return std::make_unique<PlaceholderSceneController>(context, kind);
        });
    }
};

TEST_F(PlaceholderSceneTest, AStandInScreenShowsItsNameAndGoesBackHome) {
    scenes.OpenScene(Scenes::SettingUI, {}, false);
    auto* settings = stack.FindAs<PlaceholderSceneController>("SettingUI");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Title().GetText(), "SettingUI");
    settings->BackButton().Click();
    // Going back home is a delayed change, so the delay must pass in frames before the current
    // screen is read.
    Seconds(SceneManager::kSceneChangeDelay);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    EXPECT_EQ(scenes.CurrentScene(), Scenes::HomeUI);

    // The device Back key does the same.
    scenes.OpenScene(Scenes::SettingUI, {}, false);
    host.StepFrames(1);  // the home screen's close takes its frame
    ASSERT_TRUE(stack.Back());
    Seconds(SceneManager::kSceneChangeDelay);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
}

TEST_F(PlaceholderSceneTest, AStandInPopupClosesOnBack) {
    scenes.OpenPopup(Scenes::LivesPopup);
    EXPECT_EQ(stack.TopScene(), "LivesPopup");
    ASSERT_TRUE(stack.Back());
    host.StepFrames(2);
    EXPECT_EQ(stack.TopScene(), "HomeUI");
    EXPECT_EQ(scenes.CurrentScene(), Scenes::HomeUI);
}

}  // namespace
}  // namespace vandor::keyfall
