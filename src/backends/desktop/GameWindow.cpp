#include "backends/desktop/GameWindow.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <SDL.h>

#include "backends/desktop/render/RenderDriverChoice.h"
#include "engine/core/Log.h"

namespace vandor::backends::desktop {

using engine::Log;

namespace {

bool HasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::string CurrentVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr ? driver : "";
}

// Starts SDL's video and events; the reason when it does not, or when it started on a
// driver that draws nowhere without being asked to.
std::optional<std::string> StartVideo() {
    // With only an X display named, skip probing for Wayland (and its noise).
    if (!HasEnvironment("SDL_VIDEODRIVER") && !HasEnvironment("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Touch screens report fingers themselves; SDL's mouse copies of them would tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return std::string("the video system did not start: ") + SDL_GetError();
    }
    // When no window system answers, SDL falls back to drawing nowhere; unless
    // that was asked for, it means there is no display.
    const std::string driver = CurrentVideoDriver();
    if (!HasEnvironment("SDL_VIDEODRIVER") &&
        (driver == "offscreen" || driver == "dummy" || driver.empty())) {
        SDL_Quit();
        return std::string("no window system answered");
    }
    return std::nullopt;
}

// The window's first size: the requested one, shrunk to fit the display.
void FitToDisplay(int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0 || height <= usable.h) {
        return;
    }
    const int maxHeight = usable.h * 9 / 10;
    width = width * maxHeight / height;
    height = maxHeight;
}

SDL_Window* CreateHiddenWindow(const GameWindowOptions& options) {
    int width = options.width;
    int height = options.height;
    FitToDisplay(width, height);
    // Hidden until its first frame is drawn: the player never sees it empty, and the GL
    // renderer remakes it with its own visual without mapping it twice.
    SDL_Window* window = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window != nullptr) {
        SDL_SetWindowMinimumSize(window, 180, 320);
    }
    return window;
}

SDL_Renderer* CreateRenderer(SDL_Window& window, const GameWindowOptions& options) {
    const std::string videoDriver = CurrentVideoDriver();
    const RenderDriverChoice choice =
        ChooseRenderDriver({options.rendererDriver, HasEnvironment("SDL_RENDER_DRIVER"),
                            videoDriver, GraphicsDeviceReachable()});
    if (!choice.reason.empty()) {
        Log::Info("Renderer: {}", choice.reason);
    }
    if (!choice.driver.empty()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, choice.driver.c_str());
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Drawing in software on X11 goes straight to the window's shared-memory
    // image; routing it through a GL texture costs more than the drawing itself.
    if (videoDriver == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const Uint32 flags = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(&window, -1, flags);
    if (renderer == nullptr) {
        Log::Warning("No accelerated renderer ({}); drawing in software", SDL_GetError());
        renderer = SDL_CreateRenderer(&window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

}  // namespace

std::optional<std::string> MissingDisplayReason() {
    if (HasEnvironment("SDL_VIDEODRIVER")) {
        return std::nullopt;  // the caller chose a driver (offscreen, dummy, ...)
    }
    if (!HasEnvironment("DISPLAY") && !HasEnvironment("WAYLAND_DISPLAY")) {
        return std::string("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    return std::nullopt;
}

std::unique_ptr<GameWindow> GameWindow::Open(const GameWindowOptions& options,
                                             std::string* whyNot) {
    const auto fail = [&](std::string reason) -> std::unique_ptr<GameWindow> {
        if (whyNot != nullptr) {
            *whyNot = std::move(reason);
        }
        return nullptr;
    };
    if (auto missing = MissingDisplayReason()) {
        return fail(*missing);
    }
    if (auto failed = StartVideo()) {
        return fail(*failed);
    }
    SDL_Window* window = CreateHiddenWindow(options);
    if (window == nullptr) {
        std::string reason = std::string("no window could be opened: ") + SDL_GetError();
        SDL_Quit();
        return fail(std::move(reason));
    }
    SDL_Renderer* renderer = CreateRenderer(*window, options);
    if (renderer == nullptr) {
        std::string reason = std::string("no renderer for the window: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return fail(std::move(reason));
    }
    return std::make_unique<GameWindow>(Opened{}, *window, *renderer);
}

GameWindow::GameWindow(Opened, SDL_Window& window, SDL_Renderer& renderer)
    : window_(window), renderer_(renderer) {
    const std::string driver = CurrentVideoDriver();
    // Off-screen drivers accept vsync but never wait for a display.
    const bool realDisplay = driver != "offscreen" && driver != "dummy";
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(&renderer_, &info) == 0) {
        // The software renderer reports vsync, but its presents never wait.
        const bool software = std::string_view(info.name) == "software";
        vsyncActive_ = realDisplay && !software && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::Info("Video: {}, renderer: {}{}", driver, info.name, vsyncActive_ ? ", vsync" : "");
    }
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
}

GameWindow::~GameWindow() {
    SDL_DestroyRenderer(&renderer_);
    SDL_DestroyWindow(&window_);
    SDL_Quit();
}

std::string GameWindow::RendererName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(&renderer_, &info) == 0 ? info.name : "unknown";
}

int GameWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(&window_));
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

void GameWindow::PixelSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(&renderer_, &width, &height) != 0) {
        SDL_GetWindowSize(&window_, &width, &height);
    }
}

std::optional<PixelImage> GameWindow::ReadPixels() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(&renderer_, &width, &height);
    PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(width > 0 && height > 0
                            ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                            : 0);
    if (width <= 0 || height <= 0 ||
        SDL_RenderReadPixels(&renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, image.pixels.data(),
                             width * 4) != 0) {
        Log::Error("Cannot read the window's pixels: {}", SDL_GetError());
        return std::nullopt;
    }
    for (std::uint32_t& pixel : image.pixels) {
        pixel |= 0xFF000000u;  // the window is opaque, whatever its alpha channel holds
    }
    return image;
}

void GameWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(&window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(&window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning("Cannot switch full screen: {}", SDL_GetError());
    }
}

}  // namespace vandor::backends::desktop
