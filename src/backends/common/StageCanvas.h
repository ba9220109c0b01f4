#pragma once

#include <cstdint>
#include <string>

#include "backends/common/LetterboxScreen.h"
#include "backends/common/OpaqueCore.h"
#include "backends/common/ShapeRasterizer.h"
#include "engine/math/Vec.h"
#include "engine/scene/Visuals.h"

namespace vandor::backends {

// A rectangle in window pixels (origin top-left, y down).
struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// A picture a backend holds for drawing (a texture, a canvas of the page); 0 is none.
using PictureHandle = std::uintptr_t;

// A picture ready to draw. A sliced picture keeps `capBottom` and `capTop` pixel rows at
// their size and stretches the rows between them.
struct StagePicture {
    PictureHandle handle = 0;
    int width = 0;
    int height = 0;
    bool sliced = false;
    // Every pixel opaque: a backend may draw it without blending while the tint is opaque.
    bool opaque = false;
    // Pixels all opaque inside a picture that is not: likewise, drawn at its own size.
    PixelBox opaqueCore;
    // Made for the size it is shown at (within half a pixel), not stretched.
    bool atItsSize = false;
    int capBottom = 0;
    int capTop = 0;
};

// What a backend draws the stage with, in window pixels. The stage painter decides what
// goes where; a canvas only puts it there.
class StageCanvas {
  public:
    virtual ~StageCanvas() = default;

    // The frame starts: the window cleared to the letterbox colour, drawing clipped to
    // the viewport (until the backend ends the frame after the painter is done).
    virtual void BeginFrame(const Viewport& viewport, engine::Color letterbox) = 0;
    // Drawing lands only inside `clip` (whole pixels, inside the clip around it) until
    // the matching PopClip, which brings back `outer`.
    virtual void PushClip(const PixelRect& clip) = 0;
    virtual void PopClip(const PixelRect& outer) = 0;

    // A rectangle with corners of `radius` pixels, `bottom` blending to `top` upward,
    // faded by `alpha`. The rectangle is as mapped; the canvas puts it on whole pixels.
    virtual void FillRect(const PixelRect& rect, engine::Color bottom, engine::Color top,
                          float radius, float alpha) = 0;
    // The `source` pixels of a picture stretched over `target`, tinted.
    virtual void DrawPicture(const StagePicture& picture, const PixelRect& source,
                             const PixelRect& target, engine::Color tint) = 0;
    // A soft white dot, for particles without a picture of their own.
    virtual void DrawDot(const PixelRect& rect, float alpha) = 0;

    // How wide `text` is drawn at `pixelSize`, in pixels.
    virtual float TextWidth(const std::string& text, float pixelSize, bool bold) = 0;
    // One line centred vertically on y, placed by `align` about x.
    virtual void DrawText(const std::string& text, float pixelSize, bool bold, engine::Color color,
                          float x, float y, engine::TextAlign align) = 0;

    // Pictures, made from pixels once and freed when no longer drawn. One `atItsSize` is
    // only ever drawn within half a pixel of its own size.
    virtual PictureHandle MakePicture(const PixelImage& image, bool atItsSize) = 0;
    virtual void FreePicture(PictureHandle picture) = 0;
};

}  // namespace vandor::backends
