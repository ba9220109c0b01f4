/*
 * Carries out the stage painter's drawing as calls on the page's 2D canvas. DrawFrame hands the
 * stage to the painter, which calls back into the private overrides here. On the way out, colours
 * are packed into one integer and picture handles become page numbers. The clip set in BeginFrame
 * stays under all the others until DrawFrame pops it after painting.
 */
#include "backends/web/WebRenderer.h"

#include <algorithm>
#include <cmath>

#include "backends/web/BrowserCalls.h"

namespace vandor::backends::web {

using engine::Color;

namespace {

// Red goes in the top byte and alpha in the lowest, so opaque red is 0xFF0000FF. Channels are
// clamped first, then rounded: 0.5 becomes 127.5 + 0.5 = 128.
std::uint32_t Packed(Color c) {
    const auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

int Align(engine::TextAlign align) {
    return align == engine::TextAlign::Left ? 0 : align == engine::TextAlign::Right ? 2 : 1;
}

// The page numbers its pictures from 0; a handle of 0 is none.
PictureHandle HandleOf(int id) {
    // Picture 0 becomes handle 1, and a negative id, meaning no picture, becomes handle 0.
    return id >= 0 ? static_cast<PictureHandle>(id) + 1 : 0;
}

// The reverse of HandleOf: handle 1 is picture 0, and the empty handle 0 gives -1.
int IdOf(PictureHandle handle) {
    return static_cast<int>(handle) - 1;
}

}  // namespace

WebRenderer::WebRenderer(const platform::Resources& resources) : painter_(resources, *this) {}

void WebRenderer::DrawFrame(const engine::Stage& stage, const Viewport& viewport, float dt) {
    drawCalls_ = 0;
    painter_.Paint(stage, viewport, dt);
    // Takes off the viewport clip BeginFrame pushed; without it one more clip would stay behind
    // each frame.
    kf_pop_clip();
}

void WebRenderer::BeginFrame(const Viewport& viewport, Color letterbox) {
    kf_clear(Packed(letterbox));
    kf_push_clip(static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                 static_cast<float>(viewport.width), static_cast<float>(viewport.height));
}

void WebRenderer::PushClip(const PixelRect& clip) {
    kf_push_clip(clip.x, clip.y, clip.w, clip.h);
}

void WebRenderer::PopClip(const PixelRect&) {
    kf_pop_clip();  // the page keeps the clip around it
}

void WebRenderer::FillRect(const PixelRect& rect, Color bottom, Color top, float radius,
                           float alpha) {
    // The radius is held to half the shorter side: a 21 by 9 rectangle asking for 6 gets min(6,
    // 10.5, 4.5), floored to 4.
    const float r = std::floor(std::min({radius, rect.w * 0.5f, rect.h * 0.5f}));
    kf_fill_rect(std::round(rect.x), std::round(rect.y), std::max(1.0f, std::round(rect.w)),
                 std::max(1.0f, std::round(rect.h)), r, Packed(WithAlpha(bottom, alpha)),
                 Packed(WithAlpha(top, alpha)));
    ++drawCalls_;
}

void WebRenderer::DrawPicture(const StagePicture& picture, const PixelRect& source,
                              const PixelRect& target, Color tint) {
    kf_picture_draw(IdOf(picture.handle), source.x, source.y, source.w, source.h, target.x,
                    target.y, target.w, target.h, Packed(tint));
    ++drawCalls_;
}

void WebRenderer::DrawDot(const PixelRect& rect, float alpha) {
    kf_dot(rect.x, rect.y, rect.w, rect.h, alpha);
    ++drawCalls_;
}

float WebRenderer::TextWidth(const std::string& text, float pixelSize, bool bold) {
    return kf_text_width(text.data(), static_cast<int>(text.size()), pixelSize, bold ? 1 : 0);
}

void WebRenderer::DrawText(const std::string& text, float pixelSize, bool bold, Color color,
                           float x, float y, engine::TextAlign align) {
    kf_text_draw(text.data(), static_cast<int>(text.size()), pixelSize, bold ? 1 : 0, Packed(color),
                 x, y, Align(align));
    ++drawCalls_;
}

PictureHandle WebRenderer::MakePicture(const PixelImage& image, bool) {
    return HandleOf(kf_picture_make(image.pixels.data(), image.width, image.height));
}

void WebRenderer::FreePicture(PictureHandle picture) {
    kf_picture_free(IdOf(picture));
}

}  // namespace vandor::backends::web
