#pragma once

// Which of the windowing library's render drivers the desktop game asks for when the player
// names none. Where no graphics device can be reached, GL is a CPU rasterizer behind the
// library: the library's own software drawing, straight into the X window's shared image,
// both starts and draws several times faster for a 2D board.

#include <string>

namespace vandor::backends::desktop {

struct RenderDriverChoice {
    std::string driver;  // a driver's name, or empty for the library's own choice
    std::string reason;  // for the log; empty when the library chooses as it would anyway
};

struct RenderDriverSituation {
    std::string asked;           // --renderer, empty when not given
    bool environmentNamesOne;    // SDL_RENDER_DRIVER is set, which the library obeys
    std::string videoDriver;     // "x11", "wayland", ...
    bool graphicsDeviceReached;  // a GPU render node can be opened
};

RenderDriverChoice ChooseRenderDriver(const RenderDriverSituation& situation);

// Whether this process may open a GPU render node ("/dev/dri/renderD128" and on) or a
// vendor's own device, as a hardware GL driver must. True where the platform gives no way
// to tell.
bool GraphicsDeviceReachable();

}  // namespace vandor::backends::desktop
