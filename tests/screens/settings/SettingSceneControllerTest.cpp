#include "screens/settings/SettingSceneController.h"

#include <gtest/gtest.h>

#include <string>

#include "audio/AudioManager.h"
#include "screens/DeploymentSettings.h"
#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

struct SettingSceneTest : ScreensFixture {
    SettingSceneTest() {
        stack.Register<SettingSceneController>("SettingUI");
        for (const char* popup : {"ChooseLanguagePopUp", "RatePopUp", "FeedbackPopup"}) {
            stack.Register(popup, [this](engine::GameContext& context) {
                return std::make_unique<RecordingScene>(context, journal);
            });
        }
        // Set before any test opens the screen, whose label shows it with a "v" in front.
        host.Context().Get<DeploymentSettings>().appVersion = "2.3.4";
    }
    SettingSceneController& Open() {
        scenes.OpenScene(Scenes::SettingUI, {}, false);
        host.StepFrames(2);
        auto* screen = stack.FindAs<SettingSceneController>("SettingUI");
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    backends::headless::MemoryPreferences& Preferences() { return host.Preferences(); }
};

TEST_F(SettingSceneTest, TheSoundSwitchIsStoredTheMomentItFlips) {
    // Fixes the starting state, so that the first tap is known to switch the sound off.
    host.Context().Get<AudioManager>().SetSoundActive(true);
    SettingSceneController& screen = Open();
    const SettingLayout& widgets = screen.Widgets();
    EXPECT_TRUE(screen.SoundToggle().IsOn());
    EXPECT_TRUE(widgets.soundOnIndicator->ActiveSelf());

    // Each tap must turn the state over, so the values alternate; the last leaves the sound off,
    // which the second opening then has to show.
    for (bool expected : {false, true, false}) {
        const int saves = Preferences().SaveCount();
        screen.SoundToggle().Tap();
        // The fallback of -1 keeps a key that was never written apart from a stored 0 for off.
        EXPECT_EQ(Preferences().GetInt(AudioManager::kSoundActiveKey, -1), expected ? 1 : 0);
        EXPECT_EQ(Preferences().SaveCount(), saves + 1) << "written out at once";
        EXPECT_EQ(host.Context().Get<AudioManager>().SoundActive(), expected);
        EXPECT_EQ(widgets.soundOnIndicator->ActiveSelf(), expected);
        EXPECT_EQ(widgets.soundOffKnob->ActiveSelf(), !expected);
    }

    // Opened again, the switch shows what was stored, and one flip stores once.
    scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    host.StepFrames(2);
    Open();
    EXPECT_FALSE(screen.SoundToggle().IsOn());
    const int saves = Preferences().SaveCount();
    screen.SoundToggle().Tap();
    // A switch that subscribed again on each opening would save twice here.
    EXPECT_EQ(Preferences().SaveCount(), saves + 1);
}

TEST_F(SettingSceneTest, ShowsTheVersionAndOpensItsPopups) {
    SettingSceneController& screen = Open();
    EXPECT_EQ(screen.Widgets().lbVersion->GetText(), "v2.3.4");
    EXPECT_EQ(screen.Animator().LastTrigger(), "showtoleft");
    screen.Widgets().btnLanguage->Click();
    EXPECT_EQ(stack.TopScene(), "ChooseLanguagePopUp");
    // A popup becomes the top scene but not the current screen, so the settings remain the place
    // to return to.
    EXPECT_EQ(stack.CurrentScreen(), "SettingUI");
    stack.Close();
    host.StepFrames(1);
    screen.Widgets().btnRequest->Click();
    EXPECT_EQ(stack.TopScene(), "FeedbackPopup");
    stack.Close();
    host.StepFrames(1);

    // With no popup left, going back is handled by the settings screen itself, which raises a
    // message box instead of closing.
    EXPECT_TRUE(stack.Back());
    EXPECT_EQ(journal.back(), "MessageBoxPopup:") << "back asks before quitting";
    scenes.OpenScene(Scenes::DailyMissionsUI);
    // The hide animation is triggered as soon as the next scene is requested, so no frames are
    // stepped before the check.
    EXPECT_EQ(screen.Animator().LastTrigger(), "hidetoright");
}

}  // namespace
}  // namespace vandor::keyfall
