/*
 * Draws a stage and its overlay messages through an SDL renderer. DrawFrame lets the painter paint
 * the stage, lays the overlays on top and closes with EndFrame. BeginFrame merely notes that the
 * window needs clearing; the first draw settles that through Clear, or makes it needless by
 * covering the window. Pictures, rounded corners, gradients and the dot are textures owned here
 * and tinted or faded when drawn, so one texture serves many colours and opacities. Picture copies
 * take the cheapest route their opacity, scale and tint allow, with a plain SDL copy as the
 * general case.
 */
#include "backends/desktop/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include <SDL.h>

#include "backends/desktop/render/ClipCut.h"
#include "backends/desktop/render/PngFile.h"
#include "engine/core/Log.h"

namespace vandor::backends::desktop {

using engine::Color;
using engine::Vec2;

namespace {

// Below this many pixels, splitting a picture around its opaque core saves less than the
// four extra draws cost.
constexpr int kLeastCoreArea = 4096;

// Clamps before scaling, so values outside 0 to 1 cannot wrap around in a byte. Adding 0.5 rounds
// to nearest: 0.5 gives 128, and 1.0 gives 255.5, cut to 255.
SDL_Color ToSdl(Color c) {
    const auto byte = [](float v) {
        return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Packs as 0xRRGGBBAA, unlike the 0xAARRGGBB of pixel images: the result serves as a cache key,
// not as a pixel. Colours that round to the same bytes share a key.
std::uint32_t Packed(Color c) {
    const SDL_Color s = ToSdl(c);
    return static_cast<std::uint32_t>(s.r) << 24 | static_cast<std::uint32_t>(s.g) << 16 |
           static_cast<std::uint32_t>(s.b) << 8 | s.a;
}

SDL_FRect ToSdl(const PixelRect& rect) {
    return {rect.x, rect.y, rect.w, rect.h};
}

// Takes the corners in either order, since mapping from the canvas to the window may turn the
// vertical axis over.
SDL_FRect RectBetween(Vec2 a, Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Rounds the edges and derives the size from them, so rectangles sharing an edge still share it
// afterwards. With x = 10.4 and w = 5.4 the edges are 10 and 16 and the width 6; rounding the
// width by itself would give 5 and leave a gap.
SDL_Rect WholePixels(const PixelRect& rect) {
    const auto x = static_cast<int>(std::lround(rect.x));
    const auto y = static_cast<int>(std::lround(rect.y));
    return {x, y, static_cast<int>(std::lround(rect.x + rect.w)) - x,
            static_cast<int>(std::lround(rect.y + rect.h)) - y};
}

// Textures made while this lives sample their nearest pixel. A picture drawn at its own
// size on whole pixels looks the same either way, and llvmpipe fills nearest samples at
// more than twice the rate of blended ones.
class NearestSampling {
  public:
    NearestSampling() {
        // The old value is copied into a string because setting the hint may free the one SDL
        // returned.
        if (const char* previous = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY)) {
            previous_ = previous;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    }
    // Puts the hint back however the scope is left; a hint that was unset goes back as null.
    ~NearestSampling() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, previous_.empty() ? nullptr : previous_.c_str());
    }
    NearestSampling(const NearestSampling&) = delete;
    NearestSampling& operator=(const NearestSampling&) = delete;

  private:
    std::string previous_;
};

// A renderer whose info cannot be read counts as not software, and so keeps to the plain copies.
bool IsSoftware(SDL_Renderer& renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(&renderer, &info) == 0 && std::string_view(info.name) == "software";
}

}  // namespace

// Multiplying before each part is mixed in makes the order count, so swapping the two colours of a
// key normally changes its hash. Overflow just wraps, as the type is unsigned.
std::size_t Renderer::GradientHash::operator()(const GradientKey& key) const {
    std::size_t hash = key.bottom;
    for (const std::size_t part :
         {static_cast<std::size_t>(key.top), static_cast<std::size_t>(key.radius),
          static_cast<std::size_t>(key.width), static_cast<std::size_t>(key.height)}) {
        hash = hash * 1000003u ^ part;
    }
    return hash;
}

// The two special paths exclude each other: blit_ is non-null for the "opengl" driver alone, and
// cutsStretchedCopies_ is set for "software" alone. With other drivers both are off and SDL's
// ordinary copies do the work.
Renderer::Renderer(SDL_Renderer& renderer, const platform::Resources& resources,
                   std::string language)
    : renderer_(renderer),
      blit_(FramebufferBlit::For(renderer)),
      cutsStretchedCopies_(IsSoftware(renderer)),
      text_(renderer, resources, std::move(language)),
      painter_(resources, *this, [](std::span<const std::uint8_t> bytes, std::string* error) {
          return DecodePng(bytes, error);
      }) {}

Renderer::~Renderer() {
    // The painter frees its pictures after this; those gone already are skipped.
    for (auto& [handle, picture] : pictures_) {
        SDL_DestroyTexture(picture.smooth);
        SDL_DestroyTexture(picture.exact);
    }
    // Emptying the map is what makes the painter's later FreePicture calls find nothing; with the
    // entries left in, the same textures would be destroyed twice.
    pictures_.clear();
    for (auto& [radius, texture] : corners_) {
        SDL_DestroyTexture(texture);
    }
    for (auto& [key, gradient] : gradients_) {
        SDL_DestroyTexture(gradient.texture);
    }
    SDL_DestroyTexture(dot_);
}

// The order sets what lies on top: overlays are drawn after the stage, and EndFrame comes last
// because it lifts the clip and ages the caches. The draw count starts again from zero with each
// frame.
void Renderer::DrawFrame(const engine::Stage& stage, const Viewport& viewport,
                         std::span<const OverlayMessage> overlays, float now, float dt) {
    dt_ = dt;
    drawCalls_ = 0;
    painter_.Paint(stage, viewport, dt);
    DrawOverlays(overlays, viewport, now);
    EndFrame();
}

// The clear is put off rather than done here, since the first thing drawn may cover the window
// anyway. The clip keeps what follows inside the viewport until PushClip replaces it.
void Renderer::BeginFrame(const Viewport& viewport, Color letterbox) {
    viewport_ = viewport;
    letterbox_ = ToSdl(letterbox);
    clearPending_ = true;
    const SDL_Rect clip{viewport.x, viewport.y, viewport.width, viewport.height};
    SDL_RenderSetClipRect(&renderer_, &clip);
}

// Every drawing path calls this before it draws, or drops the pending clear itself; after the
// first call in a frame it returns at once. A caller passing opaqueCover must then really draw
// that rectangle opaque, because the clear is not made up for later.
void Renderer::Clear(const SDL_FRect* opaqueCover) {
    if (!clearPending_) {
        return;
    }
    clearPending_ = false;
    // The board's backdrop covers the whole window: clearing under it first would fill
    // every pixel twice.
    if (opaqueCover != nullptr && CoversWindow(*opaqueCover)) {
        return;
    }
    // A clear fills the whole window, clip or not.
    SDL_SetRenderDrawColor(&renderer_, letterbox_.r, letterbox_.g, letterbox_.b, 255);
    SDL_RenderClear(&renderer_);
}

// Pixel centres lie half a pixel in from the edge, so a slack of a quarter cannot let an uncovered
// pixel through. In a window 1920 wide, a rectangle from 0.0003 to 1919.9997 passes, while one
// starting at 0.4 does not.
bool Renderer::CoversWindow(const SDL_FRect& rect) const {
    // A draw fills the pixels whose centres it covers, and the camera places the
    // backdrop a few ten-thousandths of a pixel off.
    constexpr float kSlack = 0.25f;
    int width = 0;
    int height = 0;
    return SDL_GetRendererOutputSize(&renderer_, &width, &height) == 0 && rect.x <= kSlack &&
           rect.y <= kSlack && rect.x + rect.w >= static_cast<float>(width) - kSlack &&
           rect.y + rect.h >= static_cast<float>(height) - kSlack;
}

void Renderer::EndFrame() {
    Clear(nullptr);  // a frame that drew nothing still shows the letterbox
    SDL_RenderSetClipRect(&renderer_, nullptr);
    text_.EndFrame();
    ++frame_;
    // Frees gradients that have gone undrawn for too long. Were kKeepFrames 3, one last used in
    // frame 10 would go when frame_ reaches 14. The iterator is taken from erase, as the erased
    // one is no longer valid.
    for (auto it = gradients_.begin(); it != gradients_.end();) {
        if (frame_ - it->second.lastUsed > SkinPictures::kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = gradients_.erase(it);
        } else {
            ++it;
        }
    }
}

// No stack is kept: the new clip replaces the old one without being intersected with it, so the
// caller passes a rectangle already cut to the outer clip if it wants that, and hands the outer
// one back to PopClip.
void Renderer::PushClip(const PixelRect& clip) {
    const SDL_Rect rect = WholePixels(clip);
    SDL_RenderSetClipRect(&renderer_, &rect);
}

void Renderer::PopClip(const PixelRect& outer) {
    const SDL_Rect rect = WholePixels(outer);
    SDL_RenderSetClipRect(&renderer_, &rect);
}

// Makes up to two textures of one image: smooth for any scale, exact for drawing pixel for pixel.
// A missing exact is tolerated, as DrawPicture falls back on smooth; a missing smooth fails the
// whole picture, reported as handle 0.
PictureHandle Renderer::MakePicture(const PixelImage& image, bool atItsSize) {
    Picture picture{Texture(image), atItsSize ? Texture(image, true) : nullptr};
    if (picture.smooth == nullptr) {
        SDL_DestroyTexture(picture.exact);
        return 0;
    }
    const PictureHandle handle = nextPicture_++;
    pictures_.emplace(handle, picture);
    return handle;
}

void Renderer::FreePicture(PictureHandle handle) {
    if (const auto it = pictures_.find(handle); it != pictures_.end()) {
        // Forget goes before the destruction, while the framebuffer's texture still exists. It is
        // enough to name exact, because CopyWindowCover is reached with that texture alone.
        if (blit_ != nullptr) {
            blit_->Forget(it->second.exact);
        }
        SDL_DestroyTexture(it->second.smooth);
        SDL_DestroyTexture(it->second.exact);
        pictures_.erase(it);
    }
}

SDL_Texture* Renderer::Texture(const PixelImage& image, bool nearest) {
    // Sampling is chosen when a texture is made.
    std::optional<NearestSampling> sampling;
    if (nearest) {
        sampling.emplace();
    }
    SDL_Texture* texture = SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (texture == nullptr) {
        engine::Log::Warning("Cannot create a {}x{} texture: {}", image.width, image.height,
                             SDL_GetError());
        return nullptr;
    }
    // The pitch of width * 4 means the rows are packed without gaps. SDL copies the pixels here,
    // which lets callers pass a temporary image.
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// Every textured SDL draw goes through here, so the pending clear and the draw count are handled
// in one place. Under the software renderer a stretched copy is first cut to the clip, source and
// target together, so that the part outside need not be scaled.
void Renderer::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target) {
    Clear(nullptr);
    ++drawCalls_;
    if (!cutsStretchedCopies_) {
        SDL_RenderCopyF(&renderer_, texture, source, &target);
        return;
    }
    SDL_Rect whole{};
    if (source == nullptr) {
        // A null source stands for the whole texture; its size is needed to tell whether the copy
        // stretches and to cut it.
        SDL_QueryTexture(texture, nullptr, nullptr, &whole.w, &whole.h);
        source = &whole;
    }
    // The tolerance absorbs float noise: 64 source pixels drawn 64.0005 wide count as unstretched,
    // 65 wide as stretched.
    const bool stretched = std::fabs(static_cast<float>(source->w) - target.w) > 1e-3f ||
                           std::fabs(static_cast<float>(source->h) - target.h) > 1e-3f;
    if (!stretched || SDL_RenderIsClipEnabled(&renderer_) != SDL_TRUE) {
        SDL_RenderCopyF(&renderer_, texture, source, &target);
        return;
    }
    SDL_Rect clip{};
    SDL_RenderGetClipRect(&renderer_, &clip);
    // No result means that nothing of the target falls inside the clip, and so nothing is drawn.
    if (const std::optional<CopyRects> cut = CutToClip(*source, target, clip)) {
        SDL_RenderCopyF(&renderer_, texture, &cut->source, &cut->target);
    }
}

// Chooses among three routes: blending the frame around an opaque core, a GL blit over the window,
// or a plain copy. A picture with an unknown handle, no opacity or an empty target returns early
// and leaves any pending clear for the next draw.
void Renderer::DrawPicture(const StagePicture& picture, const PixelRect& source,
                           const PixelRect& target, Color tint) {
    const auto found = pictures_.find(picture.handle);
    const SDL_Color c = ToSdl(tint);
    if (found == pictures_.end() || c.a == 0 || target.w <= 0.0f || target.h <= 0.0f) {
        return;
    }
    const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    // Nearest sampling matches the image only at scale one on whole pixels, so both position and
    // size are tested: x = 12.0004 passes, x = 12.4 takes the smooth texture.
    const bool pixelForPixel = found->second.exact != nullptr && whole(target.x) &&
                               whole(target.y) && std::fabs(target.w - source.w) < 1e-3f &&
                               std::fabs(target.h - source.h) < 1e-3f;
    SDL_Texture* texture = pixelForPixel ? found->second.exact : found->second.smooth;
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // A full-screen backdrop is opaque: copying it is much cheaper than blending.
    const bool opaque = picture.opaque && c.a == 255;
    // The mode stays with the texture between draws, and CopyAroundCore leaves it at NONE, so it
    // has to be set again each time.
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect from{static_cast<int>(source.x), static_cast<int>(source.y),
                        static_cast<int>(source.w), static_cast<int>(source.h)};
    const SDL_FRect to = ToSdl(target);
    const bool all =
        from.x == 0 && from.y == 0 && from.w == picture.width && from.h == picture.height;
    if (!opaque && all && pixelForPixel && c.a == 255 &&
        picture.opaqueCore.Area() >= kLeastCoreArea) {
        CopyAroundCore(texture, picture, std::round(target.x), std::round(target.y));
        return;
    }
    // The blit moves raw pixels and ignores the colour set on the texture, hence the demand for a
    // pure white tint. If it is refused, nothing has been drawn and the plain copy below takes
    // over.
    if (opaque && all && pixelForPixel && c.r == 255 && c.g == 255 && c.b == 255 &&
        CopyWindowCover(texture, picture, to)) {
        return;
    }
    // The clear may be skipped only for an opaque picture drawn whole. Copy calls Clear again,
    // which by then finds nothing pending.
    Clear(opaque && all ? &to : nullptr);
    Copy(texture, &from, to);
}

bool Renderer::CopyWindowCover(SDL_Texture* texture, const StagePicture& picture,
                               const SDL_FRect& to) {
    // Whole, in one blit: copied in pieces around the opaque tiles drawn later, llvmpipe
    // runs each blit as a pass of its own, which costs more than the pixels spared.
    // A copy is not clipped: it must lie inside the clip whole.
    SDL_Rect clip{};
    SDL_RenderGetClipRect(&renderer_, &clip);
    const auto x = static_cast<int>(std::lround(to.x));
    const auto y = static_cast<int>(std::lround(to.y));
    // Without a clip the rectangle SDL returns is empty and would reject every position, so
    // whether clipping is on is asked first.
    const bool clipped = SDL_RenderIsClipEnabled(&renderer_) == SDL_TRUE &&
                         (x < clip.x || y < clip.y || x + picture.width > clip.x + clip.w ||
                          y + picture.height > clip.y + clip.h);
    // The blit comes last in the chain because it is the one step that draws; the tests before it
    // can still say no without any effect.
    if (blit_ == nullptr || clipped || !CoversWindow(to) ||
        !blit_->Copy(texture, picture.width, picture.height, x, y)) {
        return false;
    }
    clearPending_ = false;  // nothing of the window is left to clear
    ++drawCalls_;
    return true;
}

void Renderer::CopyAroundCore(SDL_Texture* texture, const StagePicture& picture, float x, float y) {
    // Blending reads every pixel it writes: the opaque core is copied, only its frame is
    // blended. Pixel for pixel and nearest sampled, the pieces meet exactly.
    const PixelBox& core = picture.opaqueCore;
    const int right = core.x + core.w;
    const int bottom = core.y + core.h;
    // Top and bottom strips take the full width, the side strips just the core's height, so no
    // pixel is blended twice. A 100 x 80 picture with a core of 80 x 60 at (10, 8) gives strips of
    // 100 x 8, 100 x 12, 10 x 60 and 10 x 60: 3200 pixels blended and 4800 copied.
    const std::array<SDL_Rect, 4> frame{{
        {0, 0, picture.width, core.y},
        {0, bottom, picture.width, picture.height - bottom},
        {0, core.y, core.x, core.h},
        {right, core.y, picture.width - right, core.h},
    }};
    const auto place = [&](const SDL_Rect& piece) {
        return SDL_FRect{x + static_cast<float>(piece.x), y + static_cast<float>(piece.y),
                         static_cast<float>(piece.w), static_cast<float>(piece.h)};
    };
    for (const SDL_Rect& piece : frame) {
        // A core that reaches an edge of the picture leaves an empty strip on that side.
        if (piece.w > 0 && piece.h > 0) {
            Copy(texture, &piece, place(piece));
        }
    }
    const SDL_Rect inside{core.x, core.y, core.w, core.h};
    // Switched after the frame is drawn, since the strips depend on the blend mode DrawPicture
    // set.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    Copy(texture, &inside, place(inside));
}

// One colour folds the fade into its own alpha. A gradient passes it on separately, because its
// colours are part of the cache key and a fade would otherwise make a new texture at each step.
void Renderer::FillRect(const PixelRect& rect, Color bottom, Color top, float radius, float alpha) {
    if (!(bottom == top)) {
        FillGradient(rect, bottom, top, radius, alpha);
        return;
    }
    FillSolid(rect, Color{bottom.r, bottom.g, bottom.b, bottom.a * alpha}, radius);
}

void Renderer::FillSolid(const PixelRect& rect, Color color, float radius) {
    // Whole pixels, so the nine slices of a rounded rectangle meet without seams.
    const float x0 = std::round(rect.x);
    const float y0 = std::round(rect.y);
    const float w = std::max(1.0f, std::round(rect.x + rect.w) - x0);
    const float h = std::max(1.0f, std::round(rect.y + rect.h) - y0);
    const SDL_FRect box{x0, y0, w, h};
    // Half the shorter side is the most a corner can take: in a 20 x 10 box a radius of 8 becomes
    // 5.
    const float r = std::floor(std::min({radius, w * 0.5f, h * 0.5f}));
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) {
        return;
    }
    if (r < 1.0f) {
        FillPlain(box, c);
        return;
    }
    // A white rounded square cut in nine: corners at their size, edges stretched, all
    // tinted. The middle is all opaque white, so it is a plain fill of the colour: no
    // texture to sample, and no blending under an opaque colour.
    const int corner = static_cast<int>(r);
    SDL_Texture* texture = CornerTexture(corner);
    if (texture == nullptr) {
        return;
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // The texture is two corners and a middle two pixels wide. For a radius of 8, t is 18 and the
    // cuts fall at 0, 8, 10 and 18, so the edges stretch the strip from 8 to 10.
    const int t = 2 * corner + 2;
    const std::array<int, 4> su{0, corner, t - corner, t};
    const std::array<float, 4> dx{x0, x0 + r, x0 + w - r, x0 + w};
    const std::array<float, 4> dy{y0, y0 + r, y0 + h - r, y0 + h};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const SDL_FRect target{dx[column], dy[row], dx[column + 1] - dx[column],
                                   dy[row + 1] - dy[row]};
            // When the corners use up a whole side, as with a width of 10 and r = 5, the middle
            // column has no width.
            if (target.w <= 0.0f || target.h <= 0.0f) {
                continue;
            }
            if (row == 1 && column == 1) {
                FillPlain(target, c);
                continue;
            }
            const SDL_Rect source{su[column], su[row], su[column + 1] - su[column],
                                  su[row + 1] - su[row]};
            Copy(texture, &source, target);
        }
    }
}

// Does not pass through Copy, so it settles the clear and counts the draw itself. Opaque colours
// skip blending, which would give the same pixels at a higher cost.
void Renderer::FillPlain(const SDL_FRect& box, SDL_Color c) {
    Clear(nullptr);
    SDL_SetRenderDrawBlendMode(&renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(&renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(&renderer_, &box);
    ++drawCalls_;
}

void Renderer::FillGradient(const PixelRect& rect, Color bottom, Color top, float radius,
                            float alpha) {
    // Gradients are rare in plain sprites: draw the shape once per size and
    // keep it; fading it only changes how opaque it is drawn.
    const float r = std::floor(std::min({radius, rect.w * 0.5f, rect.h * 0.5f}));
    // The key holds whole sizes, while the drawing uses the exact rectangle: one 100.6 wide shares
    // the texture made for 100 and is stretched slightly. A size below one pixel still gets one.
    const int w = std::max(1, static_cast<int>(rect.w));
    const int h = std::max(1, static_cast<int>(rect.h));
    if (w > 8192 || h > 8192) {
        return;
    }
    const GradientKey key{Packed(bottom), Packed(top), static_cast<int>(r), w, h};
    auto it = gradients_.find(key);
    if (it == gradients_.end()) {
        ShapeDescription shape;
        ShapeLayer layer;
        layer.radius = r;
        layer.fill = {Paint::Kind::Vertical, bottom, top};
        shape.layers.push_back(layer);
        // A failed texture is stored as null too, so it is not rasterized again in every frame; it
        // is tried afresh once the entry has aged out.
        it = gradients_.emplace(key, Gradient{Texture(RasterizeShape(shape, w, h, {1.0f, 1.0f}))})
                 .first;
    }
    it->second.lastUsed = frame_;
    if (it->second.texture == nullptr) {
        return;
    }
    const SDL_Color c = ToSdl(Color{1.0f, 1.0f, 1.0f, alpha});
    if (c.a == 0) {
        return;
    }
    SDL_SetTextureColorMod(it->second.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(it->second.texture, c.a);
    Copy(it->second.texture, nullptr, ToSdl(rect));
}

// One small texture is scaled to whatever size is asked, and only its opacity changes from draw to
// draw.
void Renderer::DrawDot(const PixelRect& rect, float alpha) {
    SDL_Texture* dot = DotTexture();
    const Uint8 a = ToSdl(Color{1, 1, 1, alpha}).a;
    if (dot == nullptr || a == 0) {
        return;
    }
    SDL_SetTextureColorMod(dot, 255, 255, 255);
    SDL_SetTextureAlphaMod(dot, a);
    Copy(dot, nullptr, ToSdl(rect));
}

float Renderer::TextWidth(const std::string& text, float pixelSize, bool bold) {
    return text_.Width(text, pixelSize, bold);
}

// y is the vertical middle of the line; x is its left end, right end or centre, depending on
// align.
void Renderer::DrawText(const std::string& text, float pixelSize, bool bold, Color color, float x,
                        float y, engine::TextAlign align) {
    const TextTexture* line = text_.Get(text, pixelSize, bold);
    if (line == nullptr || color.a <= 0.0f) {
        return;
    }
    // The line may have been rendered at another size than asked, so it is scaled to fit: 200
    // pixels wide at size 40, asked for at 30, gives k = 0.75 and a width of 150.
    const float k = pixelSize / line->pixelSize;
    const float w = static_cast<float>(line->width) * k;
    const float h = static_cast<float>(line->height) * k;
    const float left = align == engine::TextAlign::Left    ? x
                       : align == engine::TextAlign::Right ? x - w
                                                           : x - w * 0.5f;
    const SDL_FRect rect{left, y - h * 0.5f, w, h};
    const SDL_Color c = ToSdl(color);
    // This test has to follow Get, because the rectangle depends on the measured line.
    if (!Visible(rect) || c.a == 0) {
        return;
    }
    SDL_SetTextureColorMod(line->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(line->texture, c.a);
    Copy(line->texture, nullptr, rect);
}

SDL_Texture* Renderer::CornerTexture(int radius) {
    radius = std::min(radius, 256);
    if (auto it = corners_.find(radius); it != corners_.end()) {
        return it->second;
    }
    ShapeDescription shape;
    ShapeLayer layer;
    layer.radius = static_cast<float>(radius);
    layer.fill = {Paint::Kind::Solid, Color{}, Color{}};
    shape.layers.push_back(layer);
    const int size = 2 * radius + 2;
    SDL_Texture* texture = Texture(RasterizeShape(shape, size, size, {1.0f, 1.0f}));
    // Keyed by radius alone, as the colour is added when drawing. A null texture is stored as
    // well, so a failed radius is not tried again.
    corners_.emplace(radius, texture);
    return texture;
}

SDL_Texture* Renderer::DotTexture() {
    if (dot_ != nullptr) {
        return dot_;
    }
    ShapeDescription shape;
    ShapeLayer layer;
    layer.type = ShapeLayer::Type::Ellipse;
    layer.blur = 12.0f;
    layer.fill = {Paint::Kind::Solid, Color{}, Color{}};
    shape.layers.push_back(layer);
    // Unlike with the corners, a failure here is not remembered: dot_ stays null and the next call
    // tries again.
    dot_ = Texture(RasterizeShape(shape, 32, 32, {1.0f, 1.0f}));
    return dot_;
}

// Tests against the viewport, not the current clip. Rectangles that just touch an edge count as
// visible, so doubtful cases are drawn.
bool Renderer::Visible(const SDL_FRect& rect) const {
    return rect.x + rect.w >= static_cast<float>(viewport_.x) &&
           rect.y + rect.h >= static_cast<float>(viewport_.y) &&
           rect.x <= static_cast<float>(viewport_.x + viewport_.width) &&
           rect.y <= static_cast<float>(viewport_.y + viewport_.height);
}

void Renderer::DrawOverlays(std::span<const OverlayMessage> overlays, const Viewport& viewport,
                            float now) {
    const StagePainter::Mapping canvas = StagePainter::CanvasMapping(viewport);
    // Pixels per canvas unit. The sign is dropped because the vertical scale may be negative where
    // the axis is turned over.
    const float unit = std::fabs(canvas.scaleY);
    float bottom = 220.0f;  // canvas units above the bottom edge, stacking upward
    for (const OverlayMessage& message : overlays) {
        const float age = now - message.shownAt;
        // Fades in over the first quarter second and out over the last. With a duration of 2, ages
        // 0.125 and 1.875 both give 0.5; before the start or past the end the clamp gives 0.
        const float fade = std::clamp(std::min(age, message.duration - age) / 0.25f, 0.0f, 1.0f);
        const bool share = message.kind == OverlayMessage::Kind::Share;
        const float fontSize = 40.0f * unit;
        const TextTexture* line = text_.Get(message.text, fontSize, false);
        const float textWidth =
            line != nullptr ? static_cast<float>(line->width) * fontSize / line->pixelSize : 0.0f;
        // Text of 500 units gets a box of 596. Short messages are widened to 360, and long ones
        // stop at 1000.
        const float width = std::min(std::max(textWidth / unit + 96.0f, 360.0f), 1000.0f);
        const float height = share ? 200.0f : 110.0f;
        const Vec2 a = canvas.Map({540.0f - width * 0.5f, bottom, 0.0f});
        const Vec2 b = canvas.Map({540.0f + width * 0.5f, bottom + height, 0.0f});
        const SDL_FRect box = RectBetween(a, b);
        FillGradient({box.x, box.y, box.w, box.h}, Color{0.08f, 0.09f, 0.13f, 0.92f},
                     Color{0.16f, 0.17f, 0.24f, 0.92f},
                     height * 0.5f * unit * (share ? 0.35f : 1.0f), fade);
        float textY = box.y + box.h * 0.5f;
        if (share) {
            DrawText("Shared - copied to the clipboard", 30.0f * unit, true,
                     Color{0.6f, 0.85f, 1.0f, fade}, box.x + box.w * 0.5f, box.y + 50.0f * unit,
                     engine::TextAlign::Center);
            textY = box.y + box.h - 70.0f * unit;
        }
        DrawText(message.text, fontSize, false, Color{1.0f, 1.0f, 1.0f, fade}, box.x + box.w * 0.5f,
                 textY, engine::TextAlign::Center);
        // The next box starts 24 units above this one: after a plain message at 220 it sits at 220
        // + 110 + 24 = 354. A message faded to nothing still takes its place while it is in the
        // list.
        bottom += height + 24.0f;
    }
}

}  // namespace vandor::backends::desktop
