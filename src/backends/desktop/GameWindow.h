#pragma once

// The game's SDL window and its renderer, with SDL's video system under them: opened
// together, with the render driver chosen for the machine, and closed together.

#include <memory>
#include <optional>
#include <string>

#include "backends/common/ShapeRasterizer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace vandor::backends::desktop {

struct GameWindowOptions {
    std::string title = "Keyfall";
    int width = 540;
    int height = 960;
    bool vsync = true;
    std::string rendererDriver;  // empty: see ChooseRenderDriver
};

class GameWindow {
    struct Opened {};  // only Open() makes windows

  public:
    // None, with the reason, when there is no display or no window or renderer for it.
    // The window stays hidden until Show().
    static std::unique_ptr<GameWindow> Open(const GameWindowOptions& options, std::string* whyNot);
    GameWindow(Opened, SDL_Window& window, SDL_Renderer& renderer);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window& Window() const { return window_; }
    SDL_Renderer& Renderer() const { return renderer_; }
    // Whether presenting waits for the display's refresh.
    bool VsyncActive() const { return vsyncActive_; }
    std::string RendererName() const;
    // The display's refresh rate, or 60 when it is unknown.
    int RefreshRate() const;
    // The drawing's size in pixels, which a high-density display makes larger than the
    // window's own size.
    void PixelSize(int& width, int& height) const;
    // What the renderer drew last, opaque; none, logged, when it cannot be read back.
    std::optional<PixelImage> ReadPixels() const;
    // Between the desktop's full screen and a window.
    void ToggleFullscreen();

  private:
    SDL_Window& window_;
    SDL_Renderer& renderer_;
    bool vsyncActive_ = false;
};

// Whether a window can be opened at all: a display is named in the
// environment (or SDL is told to draw off screen).
std::optional<std::string> MissingDisplayReason();

}  // namespace vandor::backends::desktop
