#pragma once

#include <string>

#include "backends/common/LetterboxScreen.h"
#include "backends/common/ParticleField.h"
#include "backends/common/SkinPictures.h"
#include "backends/common/StageCanvas.h"
#include "engine/scene/Stage.h"

namespace vandor::engine {
class ParticleEmitter;
class ScrollView;
}  // namespace vandor::engine

namespace vandor::backends {

// Draws exactly what the stage holds, on any backend's canvas: each layer back to front,
// every active node's visuals, children by sort order then child order, with the alpha of
// the hierarchy. Camera layers go through their camera onto the letterboxed viewport,
// canvas layers map reference units onto it. A sprite that names a picture shows the
// picture tinted by the sprite's colour (white keeps it as drawn); one without is filled
// with its colour. Never changes the scene.
class StagePainter {
  public:
    StagePainter(const platform::Resources& resources, StageCanvas& canvas,
                 SkinPictures::PngDecoder decodePng = nullptr);

    // One frame: the letterbox and the stage. `dt` moves the particles.
    void Paint(const engine::Stage& stage, const Viewport& viewport, float dt);

    SkinPictures& Pictures() { return pictures_; }

    // Window pixel = origin + (point - reference) * scale, per axis (y goes down in the
    // window). The reference is a point near what is drawn (the camera), so far-away
    // coordinates keep their precision.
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
    static Mapping CameraMapping(const engine::Camera& camera, const Viewport& viewport);
    // Reference units of the canvas layers (kCanvasWidth x kCanvasHeight) onto the viewport.
    static Mapping CanvasMapping(const Viewport& viewport);

  private:
    struct Placement {
        engine::Vec3 position;
        engine::Vec3 scale;        // the node's world scale
        engine::Vec3 parentScale;  // its parent's
        float alpha = 1.0f;        // the parent's alpha in the hierarchy
    };

    void DrawNode(const engine::Node& node, const Placement& placement, const Mapping& mapping,
                  int depth);
    void DrawContents(const engine::Node& node, const Placement& self, const Mapping& mapping,
                      int depth);
    void DrawScrollView(const engine::ScrollView& view, const Placement& placement,
                        const Mapping& mapping, int depth);
    void DrawChildren(const engine::Node& node, const Placement& placement, const Mapping& mapping,
                      int depth);
    void DrawSprite(const engine::SpriteVisual& sprite, const Placement& placement,
                    const Mapping& mapping);
    void DrawText(const engine::Node& node, const engine::TextVisual& text,
                  const Placement& placement, const Mapping& mapping);
    void DrawLine(const std::string& text, float pixelSize, bool bold, engine::Color color, float x,
                  float y, engine::TextAlign align);
    void DrawParticles(const engine::ParticleEmitter& emitter, const Placement& placement,
                       const Mapping& mapping);
    void DrawPicture(const StagePicture& picture, const PixelRect& rect, engine::Color tint);
    bool Visible(const PixelRect& rect) const;

    StageCanvas& canvas_;
    SkinPictures pictures_;
    ParticleField particles_;
    Viewport viewport_;
    // Where drawing may land now: the viewport, narrowed inside scroll views.
    PixelRect clip_;
    float dt_ = 0.0f;
};

}  // namespace vandor::backends
