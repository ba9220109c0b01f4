#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL_rect.h>

#include "backends/common/LetterboxScreen.h"
#include "backends/common/ParticleField.h"
#include "backends/desktop/device/DesktopDevice.h"
#include "backends/desktop/render/SkinLibrary.h"
#include "backends/desktop/render/TextCache.h"
#include "engine/scene/Stage.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;

namespace vandor::engine {
class ParticleEmitter;
class ScrollView;
}  // namespace vandor::engine

namespace vandor::backends::desktop {

// Draws exactly what the stage holds: each layer back to front, every active
// node's visuals, children by sort order then child order, with the alpha of
// the hierarchy. Camera layers go through their camera onto the letterboxed
// viewport, canvas layers map reference units onto it. A sprite that names a
// picture shows the picture tinted by the sprite's colour (white keeps it as
// drawn); one without is filled with its colour. Never changes the scene.
class Renderer {
  public:
    Renderer(SDL_Renderer& renderer, const platform::Resources& resources, std::string language);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame: letterbox, stage, then the device's overlays. `now` is real
    // time in seconds and `dt` the frame time, for the particles and overlays.
    void DrawFrame(const engine::Stage& stage, const Viewport& viewport,
                   std::span<const OverlayMessage> overlays, float now, float dt);

    TextCache& Text() { return text_; }
    SkinLibrary& Skins() { return skins_; }
    int DrawCallsLastFrame() const { return drawCalls_; }

  private:
    // Window pixel = origin + (point - reference) * scale, per axis (y goes down
    // in the window). The reference is a point near what is drawn (the camera),
    // so far-away coordinates keep their precision.
    struct Mapping {
        float originX = 0.0f;
        float originY = 0.0f;
        float scaleX = 1.0f;
        float scaleY = -1.0f;
        float referenceX = 0.0f;
        float referenceY = 0.0f;
        engine::Vec2 Map(engine::Vec3 p) const {
            return {originX + (p.x - referenceX) * scaleX, originY + (p.y - referenceY) * scaleY};
        }
    };
    struct Placement {
        engine::Vec3 position;
        engine::Vec3 scale;        // the node's world scale
        engine::Vec3 parentScale;  // its parent's
        float alpha = 1.0f;        // the parent's alpha in the hierarchy
    };

    Mapping CameraMapping(const engine::Camera& camera, const Viewport& viewport) const;
    Mapping CanvasMapping(const Viewport& viewport) const;
    void DrawNode(const engine::Node& node, const Placement& placement, const Mapping& mapping,
                  int depth);
    void DrawNodeContents(const engine::Node& node, const Placement& placement,
                          const Mapping& mapping, int depth);
    void DrawScrollView(const engine::ScrollView& view, const Placement& placement,
                        const Mapping& mapping, int depth);
    void DrawChildren(const engine::Node& node, const Placement& placement, const Mapping& mapping,
                      int depth);
    void DrawSprite(const engine::SpriteVisual& sprite, const Placement& placement,
                    const Mapping& mapping);
    void DrawText(const engine::Node& node, const engine::TextVisual& text,
                  const Placement& placement, const Mapping& mapping);
    void DrawParticles(const engine::ParticleEmitter& emitter, const Placement& placement,
                       const Mapping& mapping);
    void DrawOverlays(std::span<const OverlayMessage> overlays, const Viewport& viewport,
                      float now);

    // Primitives, in window pixels.
    void FillRect(const SDL_FRect& rect, engine::Color bottom, engine::Color top, float radius);
    void FillGradient(const SDL_FRect& rect, engine::Color bottom, engine::Color top, float radius,
                      float alpha);
    void DrawTexture(const SpriteTexture& picture, const SDL_FRect& rect, engine::Color tint);
    void DrawTextAt(const std::string& text, float pixelSize, bool bold, engine::Color color,
                    float x, float y, engine::TextAlign align);
    SDL_Texture* CornerTexture(int radius);
    SDL_Texture* DotTexture();
    bool Visible(const SDL_FRect& rect) const;

    SDL_Renderer& renderer_;
    TextCache text_;
    SkinLibrary skins_;
    ParticleField particles_;
    std::unordered_map<int, SDL_Texture*> corners_;
    SDL_Texture* dot_ = nullptr;
    Viewport viewport_;
    // Where drawing may land now: the viewport, narrowed inside scroll views.
    SDL_Rect clip_{};
    float dt_ = 0.0f;
    int drawCalls_ = 0;
};

}  // namespace vandor::backends::desktop
