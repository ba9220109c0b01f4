/*
 * Checks the desktop device's toasts, stored identifier and quit flag, and the mapping from system
 * locales to the game's languages. A manual clock drives the toasts, so they age only when a test
 * advances it and go when ExpireOverlays is called.
 */
#include "backends/desktop/device/DesktopDevice.h"

#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include "backends/common/SystemLanguage.h"
#include "backends/headless/ManualClock.h"

namespace vandor::backends::desktop {
namespace {

TEST(DesktopDeviceTest, ToastsStayForTheirTimeThenGo) {
    headless::ManualClock clock;
    DesktopDevice device(clock, "id", "English");
    device.ShowToast("Saved");
    clock.Advance(1.0f);
    device.ShowToast("Second");
    device.ExpireOverlays();
    ASSERT_EQ(device.Overlays().size(), 2u);
    EXPECT_EQ(device.Overlays()[0].text, "Saved");
    // The first toast is now half a second past its time, and the second, shown a second later,
    // has half a second left.
    clock.Advance(DesktopDevice::kToastSeconds - 0.5f);
    device.ExpireOverlays();
    ASSERT_EQ(device.Overlays().size(), 1u);
    EXPECT_EQ(device.Overlays()[0].text, "Second");
    clock.Advance(1.0f);
    device.ExpireOverlays();
    EXPECT_TRUE(device.Overlays().empty());
}

TEST(DesktopDeviceTest, IdentifierIsMadeOnceAndKept) {
    // The process id keeps test runs going on side by side out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kf-device-id-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string first = LoadOrCreateDeviceIdentifier(folder.string());
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(LoadOrCreateDeviceIdentifier(folder.string()), first);
    std::filesystem::remove_all(folder);
    // With the folder gone, an identifier must be made anew rather than come back empty.
    EXPECT_NE(LoadOrCreateDeviceIdentifier(folder.string()), "");
    std::filesystem::remove_all(folder);
}

TEST(DesktopDeviceTest, QuitIsOnlyRecorded) {
    headless::ManualClock clock;
    DesktopDevice device(clock, "id", "English");
    EXPECT_FALSE(device.QuitRequested());
    device.Quit();
    EXPECT_TRUE(device.QuitRequested());
}

TEST(SystemLanguageTest, LocalesMapToTheGamesLanguageNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Case, country and encoding do not matter, and an unknown or empty locale falls back to
    // English.
    const Case cases[] = {
        {"vi_VN.UTF-8", "Vietnamese"},
        {"ja_JP.UTF-8", "Japanese"},
        {"ko_KR", "Korean"},
        {"en_US.UTF-8", "English"},
        {"FR_fr", "French"},
        {"xx_YY", "English"},
        {"", "English"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
    }
}

}  // namespace
}  // namespace vandor::backends::desktop
