#pragma once

#include <memory>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace vandor::backends::desktop {

// Copies an opaque texture onto the window through the GL renderer's framebuffer blit,
// beside SDL's own drawing: a plain copy, where a draw shades every pixel (a software
// rasterizer fills a window that way about a quarter faster). Only for the GL renderer.
class FramebufferBlit {
  public:
    // Nothing when the renderer is not the GL one or lacks the entry points.
    static std::unique_ptr<FramebufferBlit> For(SDL_Renderer& renderer);
    ~FramebufferBlit();
    FramebufferBlit(const FramebufferBlit&) = delete;
    FramebufferBlit& operator=(const FramebufferBlit&) = delete;

    // The whole texture (width x height) copied pixel for pixel with its top-left corner
    // at window pixel (x, y), unclipped; false when it cannot be, and nothing was drawn.
    bool Copy(SDL_Texture* texture, int width, int height, int x, int y);
    // The texture is about to be destroyed.
    void Forget(SDL_Texture* texture);

    struct Gl;
    struct Made {};
    FramebufferBlit(Made, SDL_Renderer& renderer, std::unique_ptr<Gl> gl);

  private:
    // The framebuffer that reads the texture, made on first use; 0 when none can be.
    unsigned ReadBuffer(SDL_Texture* texture);

    SDL_Renderer& renderer_;
    std::unique_ptr<Gl> gl_;
    std::unordered_map<SDL_Texture*, unsigned> buffers_;
};

}  // namespace vandor::backends::desktop
