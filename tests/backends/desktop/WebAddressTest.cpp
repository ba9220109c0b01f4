/*
 * Checks which strings IsWebAddress accepts: http or https in either letter case, followed by a
 * host.
 */
#include "backends/desktop/device/WebAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace vandor::backends::desktop {
namespace {

TEST(WebAddressTest, OnlyPlainHttpAndHttpsAddressesWithAHostPass) {
    struct Case {
        std::string url;
        bool passes;
    };
    // The refused rows include spaces, line breaks and an overlong address. The NUL row passes an
    // explicit length of 21, because a plain literal would stop after its 20 visible characters
    // and turn into an accepted address.
    const Case cases[] = {
        {"https://store.keyfall.example/apps/com.vandor.keyfall", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/x?y=1#z", true},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"store.keyfall.example/apps", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {std::string("https://example.org/\0x", 21), false},
        {"https://example.org/" + std::string(3000, 'a'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWebAddress(c.url), c.passes) << c.url;
    }
}

}  // namespace
}  // namespace vandor::backends::desktop
