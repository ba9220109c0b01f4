#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/navigation/Scenes.h"

namespace vandor::keyfall {

// The names of the scenes by number, as the screen stack knows them.
struct SceneNames {
    static constexpr std::string_view INVALID_SCENE = "InvalidScene";

    // Indexed by the scene's number. The unused numbers hold no name.
    static constexpr std::array<std::string_view, 25> ScenesNameArray = {
        "ScenesManager",
        "SSEmpty",
        "ContinuePopup",
        "Loading",
        "MainGame",
        "MainMenu",
        "HomeUI",
        "SkinGameUI",
        "DailyMissionsUI",
        "SettingUI",
        "ResultUI",
        "SplashScreen",
        "AdsPopup",
        "AchievementListUI",
        "FeedbackPopup",
        "SongList",
        "MessageBoxPopup",
        "LivesPopup",
        "",
        "DailyRewardPopUp",
        "ChooseLanguagePopUp",
        "",
        "RatePopUp",
        "SongUnlockedPopup",
        "OpenedSongs",
    };

    // The name at index `scene` for 1 <= scene < 25, else INVALID_SCENE (so
    // also for an unused number).
    static std::string_view GetSceneName(std::int32_t scene);
    static std::string_view GetSceneName(Scenes scene) {
        return GetSceneName(static_cast<std::int32_t>(scene));
    }
};

}  // namespace vandor::keyfall
