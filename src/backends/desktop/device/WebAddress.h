#pragma once

#include <string_view>

namespace vandor::backends::desktop {

// Whether the text is a web address the desktop may hand to the user's browser: "http://"
// or "https://" (any letter case), a host, and no spaces or control characters, so that
// nothing but a web page can be opened from it.
bool IsWebAddress(std::string_view url);

}  // namespace vandor::backends::desktop
