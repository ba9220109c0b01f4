/*
 * Runs ChooseRenderDriver over a table of situations and checks both halves of its answer: the
 * driver name, and whether a reason comes with it.
 */
#include "backends/desktop/render/RenderDriverChoice.h"

#include <gtest/gtest.h>

namespace vandor::backends::desktop {
namespace {

TEST(RenderDriverChoiceTest, SoftwareOnlyOnX11WithNoGraphicsDeviceAndNothingAskedFor) {
    struct Case {
        const char* name;
        RenderDriverSituation situation;
        const char* driver;
    };
    // Rows two to four each change one thing in the first row (a device, another video system, a
    // name set by the environment), and each change alone turns "software" into an empty choice.
    const Case cases[] = {
        {"x11, no device", {"", false, "x11", false}, "software"},
        {"x11 with a device", {"", false, "x11", true}, ""},
        {"wayland, no device", {"", false, "wayland", false}, ""},
        {"the environment names one", {"", true, "x11", false}, ""},
        {"the player names one", {"opengl", false, "x11", false}, "opengl"},
        {"the player names one, with a device", {"opengles2", false, "x11", true}, "opengles2"},
    };
    for (const Case& c : cases) {
        const RenderDriverChoice choice = ChooseRenderDriver(c.situation);
        EXPECT_EQ(choice.driver, c.driver) << c.name;
        // Only a choice the player did not make is explained in the log.
        const bool ours = c.situation.asked.empty() && !choice.driver.empty();
        EXPECT_EQ(!choice.reason.empty(), ours) << c.name;
    }
}

}  // namespace
}  // namespace vandor::backends::desktop
