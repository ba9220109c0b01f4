#pragma once

#include <cstdint>
#include <string_view>

namespace vandor::keyfall {

// Every screen, popup and layer of the game's screen stack. The numbers are
// fixed (18 and 21 are not used); a scene's name in the stack is the value's name.
enum class Scenes : std::int32_t {
    ScenesManager = 0,
    SSEmpty = 1,
    ContinuePopup = 2,
    Loading = 3,
    MainGame = 4,
    MainMenu = 5,
    HomeUI = 6,
    SkinGameUI = 7,
    DailyMissionsUI = 8,
    SettingUI = 9,
    ResultUI = 10,
    SplashScreen = 11,
    AdsPopup = 12,
    AchievementListUI = 13,
    FeedbackPopup = 14,
    SongList = 15,
    MessageBoxPopup = 16,
    LivesPopup = 17,
    DailyRewardPopUp = 19,
    ChooseLanguagePopUp = 20,
    RatePopUp = 22,
    SongUnlockedPopup = 23,
    OpenedSongs = 24,
    END = 25,
};

// The scene's name in the screen stack; "InvalidScene" for the stack's own
// scene, the end marker and numbers that name no scene.
std::string_view GetName(Scenes scene);

}  // namespace vandor::keyfall
