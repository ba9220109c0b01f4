#include "backends/desktop/render/RenderDriverChoice.h"

#include <filesystem>
#include <system_error>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace vandor::backends::desktop {

RenderDriverChoice ChooseRenderDriver(const RenderDriverSituation& situation) {
    if (!situation.asked.empty()) {
        return {situation.asked, {}};
    }
    // Only X11 is known to take the software frames without a GL copy in between.
    if (situation.environmentNamesOne || situation.videoDriver != "x11" ||
        situation.graphicsDeviceReached) {
        return {};
    }
    return {"software",
            "no graphics device can be opened, so GL would draw on the CPU: drawing in software"};
}

bool GraphicsDeviceReachable() {
#if defined(__linux__)
    // One vendor's driver may run GL without a render node of its own.
    if (::access("/dev/nvidiactl", R_OK | W_OK) == 0) {
        return true;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it("/dev/dri", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("renderD") && ::access(it->path().c_str(), R_OK | W_OK) == 0) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

}  // namespace vandor::backends::desktop
