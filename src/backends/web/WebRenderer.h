#pragma once

#include <string>
#include <vector>

#include "backends/common/LetterboxScreen.h"
#include "backends/common/ParticleField.h"
#include "backends/web/WebPictures.h"
#include "engine/scene/Stage.h"

namespace vandor::engine {
class ScrollView;
class ParticleEmitter;
}  // namespace vandor::engine

namespace vandor::backends::web {

// Draws the stage on the page's canvas as the desktop renderer draws it in its window:
// layers back to front, every active node's sprite and text with the hierarchy's alpha,
// children by sort order, scroll views clipped, skin pictures from their descriptions,
// text in the browser's own fonts. Never changes the scene.
class WebRenderer {
  public:
    explicit WebRenderer(const platform::Resources& resources);

    void DrawFrame(const engine::Stage& stage, const Viewport& viewport, float dt);
    int DrawCallsLastFrame() const { return drawCalls_; }

  private:
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
    };
    // Canvas pixel = origin + (point - reference) * scale; y goes down on the canvas.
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
        engine::Vec3 scale;
        engine::Vec3 parentScale;
        float alpha = 1.0f;
    };

    Mapping CameraMapping(const engine::Camera& camera) const;
    Mapping CanvasMapping() const;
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
    void DrawParticles(const engine::ParticleEmitter& emitter, const Placement& placement,
                       const Mapping& mapping);
    void DrawPicture(const PagePicture& picture, const Rect& rect, engine::Color tint);
    void DrawLine(const std::string& text, float px, bool bold, engine::Color color, float x,
                  float y, engine::TextAlign align);
    float TextWidth(const std::string& text, float px, bool bold) const;
    bool Visible(const Rect& rect) const;

    WebPictures pictures_;
    ParticleField particles_;
    Viewport viewport_;
    Rect clip_;
    float dt_ = 0.0f;
    int drawCalls_ = 0;
};

}  // namespace vandor::backends::web
