#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include <SDL_rect.h>

#include "backends/common/LetterboxScreen.h"
#include "backends/common/StageCanvas.h"
#include "backends/common/StagePainter.h"
#include "backends/desktop/device/DesktopDevice.h"
#include "backends/desktop/render/FramebufferBlit.h"
#include "backends/desktop/render/TextCache.h"
#include "engine/scene/Stage.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace vandor::backends::desktop {

// Draws the stage in the window through SDL's renderer (the stage painter decides what
// goes where), then the device's overlays. Pictures are textures, text is drawn once per
// line and size by the text cache, rounded rectangles are nine slices of a white corner.
// Never changes the scene.
class Renderer final : private StageCanvas {
  public:
    Renderer(SDL_Renderer& renderer, const platform::Resources& resources, std::string language);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame: letterbox, stage, then the device's overlays. `now` is real
    // time in seconds and `dt` the frame time, for the particles and overlays.
    void DrawFrame(const engine::Stage& stage, const Viewport& viewport,
                   std::span<const OverlayMessage> overlays, float now, float dt);

    TextCache& Text() { return text_; }
    SkinPictures& Skins() { return painter_.Pictures(); }
    int DrawCallsLastFrame() const { return drawCalls_; }

  private:
    // A gradient rectangle drawn once per size and colours.
    struct GradientKey {
        std::uint32_t bottom = 0;
        std::uint32_t top = 0;
        int radius = 0;
        int width = 0;
        int height = 0;
        bool operator==(const GradientKey&) const = default;
    };
    struct GradientHash {
        std::size_t operator()(const GradientKey& key) const;
    };
    struct Gradient {
        SDL_Texture* texture = nullptr;
        int lastUsed = 0;
    };
    // A picture's textures: one sampled smoothly for drawing it anywhere, and, for one
    // made at the size it is shown, one sampled at its nearest pixels for drawing it
    // pixel for pixel on whole pixels (the same look, at a fraction of the cost).
    struct Picture {
        SDL_Texture* smooth = nullptr;
        SDL_Texture* exact = nullptr;
    };

    // The canvas the painter draws on. Pictures are textures:
    PictureHandle MakePicture(const PixelImage& image, bool atItsSize) override;
    void FreePicture(PictureHandle picture) override;
    void DrawPicture(const StagePicture& picture, const PixelRect& source, const PixelRect& target,
                     engine::Color tint) override;
    // text is the text cache's:
    float TextWidth(const std::string& text, float pixelSize, bool bold) override;
    void DrawText(const std::string& text, float pixelSize, bool bold, engine::Color color, float x,
                  float y, engine::TextAlign align) override;
    // shapes are tinted textures of white (or the draw colour, square and solid):
    void FillRect(const PixelRect& rect, engine::Color bottom, engine::Color top, float radius,
                  float alpha) override;
    void DrawDot(const PixelRect& rect, float alpha) override;
    // and the clip is the renderer's clip rectangle.
    void BeginFrame(const Viewport& viewport, engine::Color letterbox) override;
    void PushClip(const PixelRect& clip) override;
    void PopClip(const PixelRect& outer) override;

    void DrawOverlays(std::span<const OverlayMessage> overlays, const Viewport& viewport,
                      float now);
    void FillSolid(const PixelRect& rect, engine::Color color, float radius);
    // A rectangle of one colour on whole pixels, copied where the colour is opaque.
    void FillPlain(const SDL_FRect& box, SDL_Color color);
    void FillGradient(const PixelRect& rect, engine::Color bottom, engine::Color top, float radius,
                      float alpha);
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target);
    // A picture with an opaque core, drawn pixel for pixel at (x, y).
    void CopyAroundCore(SDL_Texture* texture, const StagePicture& picture, float x, float y);
    SDL_Texture* Texture(const PixelImage& image, bool nearest = false);
    SDL_Texture* CornerTexture(int radius);
    SDL_Texture* DotTexture();
    bool Visible(const SDL_FRect& rect) const;
    // Every window pixel lies under `rect`.
    bool CoversWindow(const SDL_FRect& rect) const;
    // An opaque picture over the whole window, copied rather than drawn where the GL
    // renderer can; false when it was not.
    bool CopyWindowCover(SDL_Texture* texture, const StagePicture& picture, const SDL_FRect& to);
    void EndFrame();
    // The letterbox clear waits for the first drawing: skipped when that is an opaque
    // picture over the whole window.
    void Clear(const SDL_FRect* opaqueCover);

    SDL_Renderer& renderer_;
    std::unique_ptr<FramebufferBlit> blit_;
    // SDL's software renderer: stretched copies are cut to the clip here (see CutToClip).
    bool cutsStretchedCopies_ = false;
    std::unordered_map<PictureHandle, Picture> pictures_;
    PictureHandle nextPicture_ = 1;
    TextCache text_;
    // After everything it draws with: it frees its pictures through this canvas.
    StagePainter painter_;
    std::unordered_map<int, SDL_Texture*> corners_;
    std::unordered_map<GradientKey, Gradient, GradientHash> gradients_;
    SDL_Texture* dot_ = nullptr;
    Viewport viewport_;
    SDL_Color letterbox_{};
    bool clearPending_ = false;
    float dt_ = 0.0f;
    int frame_ = 0;
    int drawCalls_ = 0;
};

}  // namespace vandor::backends::desktop
