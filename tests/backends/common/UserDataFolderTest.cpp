/*
 * Checks the order in which the user data folder is chosen: an absolute XDG directory, then
 * .local/share under the home directory, then the fallback passed last. The result ends in keyfall
 * in each case.
 */
#include "backends/common/UserDataFolder.h"

#include <gtest/gtest.h>

namespace vandor::backends {
namespace {

TEST(UserDataFolderTest, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/keyfall"},
        {"", "/home/p", "/home/p/.local/share/keyfall"},
        {"relative/dir", "/home/p",
         "/home/p/.local/share/keyfall"},  // relative XDG paths are invalid
        {"", "", "/tmp/keyfall"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserDataFolderFor(c.xdg, c.home, "/tmp"), c.expected) << c.xdg << " | " << c.home;
    }
}

}  // namespace
}  // namespace vandor::backends
