#pragma once

#include <string>

#include "backends/common/LetterboxScreen.h"
#include "backends/common/StageCanvas.h"
#include "backends/common/StagePainter.h"
#include "engine/scene/Stage.h"

namespace vandor::backends::web {

// Draws the stage on the page's 2D canvas as the desktop draws it in its window (the
// stage painter decides what goes where): pictures are canvases of the page, text is
// drawn in the browser's own fonts. PNG sprites are not packaged for the browser and
// show as plain shapes. Never changes the scene.
class WebRenderer final : private StageCanvas {
  public:
    explicit WebRenderer(const platform::Resources& resources);

    void DrawFrame(const engine::Stage& stage, const Viewport& viewport, float dt);
    int DrawCallsLastFrame() const { return drawCalls_; }

  private:
    void BeginFrame(const Viewport& viewport, engine::Color letterbox) override;
    void PushClip(const PixelRect& clip) override;
    void PopClip(const PixelRect& outer) override;
    void FillRect(const PixelRect& rect, engine::Color bottom, engine::Color top, float radius,
                  float alpha) override;
    void DrawPicture(const StagePicture& picture, const PixelRect& source, const PixelRect& target,
                     engine::Color tint) override;
    void DrawDot(const PixelRect& rect, float alpha) override;
    float TextWidth(const std::string& text, float pixelSize, bool bold) override;
    void DrawText(const std::string& text, float pixelSize, bool bold, engine::Color color, float x,
                  float y, engine::TextAlign align) override;
    PictureHandle MakePicture(const PixelImage& image, bool atItsSize) override;
    void FreePicture(PictureHandle picture) override;

    // After everything it draws with: it frees its pictures through this canvas.
    StagePainter painter_;
    int drawCalls_ = 0;
};

}  // namespace vandor::backends::web
