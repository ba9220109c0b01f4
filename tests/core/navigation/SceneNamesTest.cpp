// Scene names by number, and the numbers that name no scene.

#include "core/navigation/SceneNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace vandor::keyfall {
namespace {

// Both lookups must agree for a scene: GetName takes the enum value, GetSceneName its number.
TEST(SceneNamesTest, EveryOpenableSceneIsNamedAfterItsValue) {
    struct Case {
        Scenes scene;
        std::string_view name;
    };
    // The pairs are written out by hand, so a scene added to the enum is not covered until it gets
    // a row here.
    const Case cases[] = {
        {Scenes::SSEmpty, "SSEmpty"},
        {Scenes::ContinuePopup, "ContinuePopup"},
        {Scenes::Loading, "Loading"},
        {Scenes::MainGame, "MainGame"},
        {Scenes::MainMenu, "MainMenu"},
        {Scenes::HomeUI, "HomeUI"},
        {Scenes::SkinGameUI, "SkinGameUI"},
        {Scenes::DailyMissionsUI, "DailyMissionsUI"},
        {Scenes::SettingUI, "SettingUI"},
        {Scenes::ResultUI, "ResultUI"},
        {Scenes::SplashScreen, "SplashScreen"},
        {Scenes::AdsPopup, "AdsPopup"},
        {Scenes::AchievementListUI, "AchievementListUI"},
        {Scenes::FeedbackPopup, "FeedbackPopup"},
        {Scenes::SongList, "SongList"},
        {Scenes::MessageBoxPopup, "MessageBoxPopup"},
        {Scenes::LivesPopup, "LivesPopup"},
        {Scenes::DailyRewardPopUp, "DailyRewardPopUp"},
        {Scenes::ChooseLanguagePopUp, "ChooseLanguagePopUp"},
        {Scenes::RatePopUp, "RatePopUp"},
        {Scenes::SongUnlockedPopup, "SongUnlockedPopup"},
        {Scenes::OpenedSongs, "OpenedSongs"},
    };
    for (const Case& c : cases) {
        // The number is streamed in because the enum value alone would not tell a reader which row
        // failed.
        EXPECT_EQ(GetName(c.scene), c.name) << static_cast<int>(c.scene);
        EXPECT_EQ(SceneNames::GetSceneName(static_cast<std::int32_t>(c.scene)), c.name);
    }
}

// The list covers both ends of the range: -1 and -25 lie below it, 26 is the first number past the
// end marker.
TEST(SceneNamesTest, NumbersOutsideTheOpenableScenesAreInvalid) {
    // 0 is the stack's own scene, 25 the end marker; 18 and 21 are unused.
    for (std::int32_t number : {0, 25, 26, -1, -25, 18, 21}) {
        EXPECT_EQ(SceneNames::GetSceneName(number), "InvalidScene") << number;
    }
    // The enum overload must refuse the same two bounds as the numeric one.
    EXPECT_EQ(GetName(Scenes::ScenesManager), "InvalidScene");
    EXPECT_EQ(GetName(Scenes::END), "InvalidScene");
    // Slot 0 of the table holds a real name, so the lookup itself has to turn 0 away; reading the
    // table directly would return "ScenesManager".
    EXPECT_EQ(SceneNames::ScenesNameArray[0], "ScenesManager") << "the table still names it";
}

}  // namespace
}  // namespace vandor::keyfall
