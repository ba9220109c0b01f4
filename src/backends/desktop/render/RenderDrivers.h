#pragma once

// The render drivers this build of the windowing library offers, so a driver asked for by
// name can be checked before a window is opened (the library ignores a name it lacks).

#include <string>
#include <vector>

namespace vandor::backends::desktop {

// Names as the library spells them: "opengl", "opengles2", "software", ...
std::vector<std::string> RenderDriverNames();

}  // namespace vandor::backends::desktop
