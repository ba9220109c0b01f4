#include "backends/desktop/render/RenderDrivers.h"

#include <SDL.h>

namespace vandor::backends::desktop {

std::vector<std::string> RenderDriverNames() {
    std::vector<std::string> names;
    // The driver list is compiled in: it needs no initialised video subsystem.
    const int count = SDL_GetNumRenderDrivers();
    for (int index = 0; index < count; ++index) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(index, &info) == 0 && info.name != nullptr) {
            names.emplace_back(info.name);
        }
    }
    return names;
}

}  // namespace vandor::backends::desktop
