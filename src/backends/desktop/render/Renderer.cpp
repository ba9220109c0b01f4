#include "backends/desktop/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <SDL.h>

#include "backends/common/TextWrap.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace vandor::backends::desktop {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Color kLetterbox{0.02f, 0.02f, 0.035f, 1.0f};
constexpr int kMaxDepth = 64;  // a cycle in the tree must not hang the frame
// Wrapped lines stand this many font sizes apart.
constexpr float kLineSpacing = 1.2f;

SDL_Color ToSdl(Color c) {
    const auto byte = [](float v) {
        return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

SDL_FRect RectBetween(Vec2 a, Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool ChildrenSorted(const std::vector<engine::Node*>& children) {
    for (std::size_t i = 1; i < children.size(); ++i) {
        if (children[i - 1]->SortOrder() > children[i]->SortOrder()) {
            return false;
        }
    }
    return true;
}

}  // namespace

Renderer::Renderer(SDL_Renderer& renderer, const platform::Resources& resources,
                   std::string language)
    : renderer_(renderer),
      text_(renderer, resources, std::move(language)),
      skins_(renderer, resources) {}

Renderer::~Renderer() {
    for (auto& [radius, texture] : corners_) {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyTexture(dot_);
}

Renderer::Mapping Renderer::CameraMapping(const engine::Camera& camera,
                                          const Viewport& viewport) const {
    // An orthographic camera is linear: three points give the whole mapping.
    // They are taken around the camera, not at the world's origin: late in a
    // long song the camera is tens of thousands of units up, and a scale read
    // off two such far-away screen positions is off by a whole band of rows.
    const auto w = static_cast<float>(viewport.width);
    const auto h = static_cast<float>(viewport.height);
    constexpr float kSpan = 1024.0f;
    const Vec3 centre = camera.WorldPosition();
    const Vec2 at = camera.WorldToScreen(centre, w, h);
    const Vec2 right = camera.WorldToScreen({centre.x + kSpan, centre.y, centre.z}, w, h);
    const Vec2 up = camera.WorldToScreen({centre.x, centre.y + kSpan, centre.z}, w, h);
    Mapping mapping;
    mapping.scaleX = (right.x - at.x) / kSpan;
    mapping.scaleY = -(up.y - at.y) / kSpan;
    mapping.referenceX = centre.x;
    mapping.referenceY = centre.y;
    mapping.originX = static_cast<float>(viewport.x) + at.x;
    mapping.originY = static_cast<float>(viewport.y) + h - at.y;
    return mapping;
}

Renderer::Mapping Renderer::CanvasMapping(const Viewport& viewport) const {
    Mapping mapping;
    mapping.scaleX = static_cast<float>(viewport.width) / engine::Stage::kCanvasWidth;
    mapping.scaleY = -static_cast<float>(viewport.height) / engine::Stage::kCanvasHeight;
    mapping.originX = static_cast<float>(viewport.x);
    mapping.originY = static_cast<float>(viewport.y + viewport.height);
    return mapping;
}

void Renderer::DrawFrame(const engine::Stage& stage, const Viewport& viewport,
                         std::span<const OverlayMessage> overlays, float now, float dt) {
    viewport_ = viewport;
    dt_ = dt;
    drawCalls_ = 0;
    SDL_RenderSetClipRect(&renderer_, nullptr);
    const SDL_Color letterbox = ToSdl(kLetterbox);
    SDL_SetRenderDrawColor(&renderer_, letterbox.r, letterbox.g, letterbox.b, 255);
    SDL_RenderClear(&renderer_);
    clip_ = {viewport.x, viewport.y, viewport.width, viewport.height};
    SDL_RenderSetClipRect(&renderer_, &clip_);

    for (const engine::Stage::Layer& layer : stage.Layers()) {
        if (layer.root == nullptr || !layer.root->ActiveInHierarchy()) {
            continue;
        }
        const Mapping mapping = layer.camera != nullptr ? CameraMapping(*layer.camera, viewport)
                                                        : CanvasMapping(viewport);
        const engine::Node* parent = layer.root->Parent();
        const Placement root{layer.root->WorldPosition(), layer.root->WorldScale(),
                             parent != nullptr ? parent->WorldScale() : Vec3{1.0f, 1.0f, 1.0f},
                             parent != nullptr ? parent->AlphaInHierarchy() : 1.0f};
        DrawNode(*layer.root, root, mapping, 0);
    }
    DrawOverlays(overlays, viewport, now);
    SDL_RenderSetClipRect(&renderer_, nullptr);
    text_.EndFrame();
    skins_.EndFrame();
    particles_.EndFrame();
}

void Renderer::DrawNode(const engine::Node& node, const Placement& placement,
                        const Mapping& mapping, int depth) {
    if (!node.ActiveSelf() || depth > kMaxDepth) {
        return;
    }
    const Placement self{placement.position, placement.scale, placement.parentScale,
                         placement.alpha * node.Alpha()};
    if (const auto* view = dynamic_cast<const engine::ScrollView*>(&node)) {
        DrawScrollView(*view, self, mapping, depth);
        return;
    }
    DrawNodeContents(node, self, mapping, depth);
}

void Renderer::DrawScrollView(const engine::ScrollView& view, const Placement& placement,
                              const Mapping& mapping, int depth) {
    // Its content shows only inside its own rectangle (and inside every view around it).
    const Vec3 scale = Abs(placement.scale);
    const SDL_FRect area =
        RectBetween(mapping.Map(placement.position),
                    mapping.Map({placement.position.x + view.Size().x * scale.x,
                                 placement.position.y + view.Size().y * scale.y, 0.0f}));
    const auto x0 = static_cast<int>(std::lround(area.x));
    const auto y0 = static_cast<int>(std::lround(area.y));
    const auto x1 = static_cast<int>(std::lround(area.x + area.w));
    const auto y1 = static_cast<int>(std::lround(area.y + area.h));
    const SDL_Rect outer = clip_;
    const int left = std::max(outer.x, x0);
    const int top = std::max(outer.y, y0);
    const int right = std::min(outer.x + outer.w, x1);
    const int bottom = std::min(outer.y + outer.h, y1);
    if (right <= left || bottom <= top) {
        return;  // nothing of it is on screen
    }
    clip_ = {left, top, right - left, bottom - top};
    SDL_RenderSetClipRect(&renderer_, &clip_);
    DrawNodeContents(view, placement, mapping, depth);
    clip_ = outer;
    SDL_RenderSetClipRect(&renderer_, &clip_);
}

void Renderer::DrawNodeContents(const engine::Node& node, const Placement& self,
                                const Mapping& mapping, int depth) {
    if (self.alpha > 0.0f) {
        if (const auto* emitter = dynamic_cast<const engine::ParticleEmitter*>(&node)) {
            DrawParticles(*emitter, self, mapping);
        }
        if (const engine::SpriteVisual* sprite = node.Sprite();
            sprite != nullptr && sprite->visible) {
            DrawSprite(*sprite, self, mapping);
        }
        if (const engine::TextVisual* text = node.Text(); text != nullptr && text->visible) {
            DrawText(node, *text, self, mapping);
        }
    }
    DrawChildren(node, self, mapping, depth);
}

void Renderer::DrawChildren(const engine::Node& node, const Placement& placement,
                            const Mapping& mapping, int depth) {
    const auto& children = node.Children();
    if (children.empty()) {
        return;
    }
    const auto place = [&](const engine::Node& child) {
        const Placement at{
            placement.position + engine::Scale(child.LocalPosition(), placement.scale),
            engine::Scale(placement.scale, child.LocalScale()), placement.scale, placement.alpha};
        DrawNode(child, at, mapping, depth + 1);
    };
    if (ChildrenSorted(children)) {
        for (const engine::Node* child : children) {
            place(*child);
        }
        return;
    }
    std::vector<const engine::Node*> ordered(children.begin(), children.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const engine::Node* a, const engine::Node* b) {
                         return a->SortOrder() < b->SortOrder();
                     });
    for (const engine::Node* child : ordered) {
        place(*child);
    }
}

void Renderer::DrawSprite(const engine::SpriteVisual& sprite, const Placement& placement,
                          const Mapping& mapping) {
    const Vec3 scale = Abs(placement.scale);
    const Vec2 size{sprite.size.x * scale.x, sprite.size.y * scale.y};
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    const Vec3 lowerLeft{placement.position.x - sprite.pivot.x * size.x,
                         placement.position.y - sprite.pivot.y * size.y, 0.0f};
    const SDL_FRect rect = RectBetween(
        mapping.Map(lowerLeft), mapping.Map({lowerLeft.x + size.x, lowerLeft.y + size.y, 0.0f}));
    if (!Visible(rect)) {
        return;
    }
    const Color tint = WithAlpha(sprite.color, placement.alpha);
    if (tint.a <= 0.0f) {
        return;
    }
    if (sprite.received != nullptr) {
        if (const SpriteTexture* picture = skins_.GetReceived(sprite.image, sprite.received)) {
            DrawTexture(*picture, rect, tint);
            return;
        }
    } else if (!sprite.image.empty()) {
        const int width = std::max(1, static_cast<int>(std::lround(rect.w)));
        const int height = std::max(1, static_cast<int>(std::lround(rect.h)));
        if (const SpriteTexture* picture = skins_.Get(sprite.image, width, height, sprite.size)) {
            // The sprite's colour tints the picture: white shows it as drawn.
            DrawTexture(*picture, rect, tint);
            return;
        }
    }
    const float pixelsPerUnit = std::fabs(mapping.scaleY) * scale.y;
    const float radius = sprite.cornerRadius * pixelsPerUnit;
    if (sprite.gradient && !(sprite.topColor == sprite.color)) {
        FillGradient(rect, sprite.color, sprite.topColor, radius, placement.alpha);
        return;
    }
    FillRect(rect, tint, tint, radius);
}

void Renderer::DrawText(const engine::Node& node, const engine::TextVisual& text,
                        const Placement& placement, const Mapping& mapping) {
    const float pixelSize =
        text.fontSize * std::fabs(placement.scale.y) * std::fabs(mapping.scaleY);
    if (text.text.empty() || pixelSize < 2.0f) {
        return;
    }
    const Color color = WithAlpha(text.color, placement.alpha);
    const Vec2 anchor = mapping.Map(placement.position);
    float x = anchor.x;
    float y = anchor.y;
    // A widget lays its text out inside its rectangle; a bare node anchors it
    // at its position. The widget's own scale grows the text about the
    // rectangle's centre, the way a score pops in place.
    if (const auto* widget = dynamic_cast<const engine::Widget*>(&node);
        widget != nullptr && widget->Size().x > 0.0f && widget->Size().y > 0.0f) {
        const Vec3 scale = Abs(placement.parentScale);
        const Vec2 far = mapping.Map({placement.position.x + widget->Size().x * scale.x,
                                      placement.position.y + widget->Size().y * scale.y, 0.0f});
        const SDL_FRect box = RectBetween(anchor, far);
        y = box.y + box.h * 0.5f;
        x = text.align == engine::TextAlign::Left    ? box.x
            : text.align == engine::TextAlign::Right ? box.x + box.w
                                                     : box.x + box.w * 0.5f;
        const float width = text_.Width(text.text, pixelSize, text.bold);
        if (text.shrinkToFit && width > box.w + 0.5f) {
            DrawTextAt(text.text, pixelSize * box.w / width, text.bold, color, x, y, text.align);
            return;
        }
        // Text wider than its rectangle wraps onto lines centred on the rectangle.
        if (width > box.w + 0.5f) {
            const auto lines = WrapLines(text.text, box.w, [&](const std::string& part) {
                return text_.Width(part, pixelSize, text.bold);
            });
            const float lineHeight = pixelSize * kLineSpacing;
            float lineY = y - lineHeight * static_cast<float>(lines.size() - 1) * 0.5f;
            for (const std::string& line : lines) {
                DrawTextAt(line, pixelSize, text.bold, color, x, lineY, text.align);
                lineY += lineHeight;
            }
            return;
        }
    }
    DrawTextAt(text.text, pixelSize, text.bold, color, x, y, text.align);
}

void Renderer::DrawTextAt(const std::string& text, float pixelSize, bool bold, Color color, float x,
                          float y, engine::TextAlign align) {
    const TextTexture* line = text_.Get(text, pixelSize, bold);
    if (line == nullptr || color.a <= 0.0f) {
        return;
    }
    const float k = pixelSize / line->pixelSize;
    const float w = static_cast<float>(line->width) * k;
    const float h = static_cast<float>(line->height) * k;
    const float left = align == engine::TextAlign::Left    ? x
                       : align == engine::TextAlign::Right ? x - w
                                                           : x - w * 0.5f;
    const SDL_FRect rect{left, y - h * 0.5f, w, h};
    if (!Visible(rect)) {
        return;
    }
    const SDL_Color c = ToSdl(color);
    SDL_SetTextureColorMod(line->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(line->texture, c.a);
    SDL_RenderCopyF(&renderer_, line->texture, nullptr, &rect);
    ++drawCalls_;
}

void Renderer::DrawParticles(const engine::ParticleEmitter& emitter, const Placement& placement,
                             const Mapping& mapping) {
    const SkinDescription* description =
        emitter.Image().empty()
            ? nullptr
            : skins_.Description(emitter.Image().substr(0, emitter.Image().find('#')));
    const ParticleStyle style =
        description != nullptr && description->particle ? *description->particle : ParticleStyle{};
    const auto& swarm = particles_.Advance(emitter, style, dt_);
    const Vec3 scale = Abs(placement.scale);
    for (const Particle& p : swarm) {
        const float alpha = p.opacity * placement.alpha;
        if (alpha <= 0.0f) {
            continue;
        }
        const Vec3 centre =
            placement.position + engine::Scale({p.position.x, p.position.y, 0.0f}, placement.scale);
        const float half = p.size * 0.5f;
        const SDL_FRect rect =
            RectBetween(mapping.Map({centre.x - half * scale.x, centre.y - half * scale.y, 0.0f}),
                        mapping.Map({centre.x + half * scale.x, centre.y + half * scale.y, 0.0f}));
        if (!Visible(rect)) {
            continue;
        }
        const int px = std::max(1, static_cast<int>(std::lround(rect.w)));
        const SpriteTexture* picture = description != nullptr
                                           ? skins_.Get(emitter.Image(), px, px, {p.size, p.size})
                                           : nullptr;
        if (picture != nullptr) {
            DrawTexture(*picture, rect, Color{1.0f, 1.0f, 1.0f, alpha});
        } else if (SDL_Texture* dot = DotTexture()) {
            SDL_SetTextureColorMod(dot, 255, 255, 255);
            SDL_SetTextureAlphaMod(dot, ToSdl(Color{1, 1, 1, alpha}).a);
            SDL_RenderCopyF(&renderer_, dot, nullptr, &rect);
            ++drawCalls_;
        }
    }
}

void Renderer::DrawTexture(const SpriteTexture& picture, const SDL_FRect& rect, Color tint) {
    const SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(picture.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(picture.texture, c.a);
    // A full-screen backdrop is opaque: copying it is much cheaper than blending.
    SDL_SetTextureBlendMode(
        picture.texture, picture.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!picture.sliced) {
        SDL_RenderCopyF(&renderer_, picture.texture, nullptr, &rect);
        ++drawCalls_;
        return;
    }
    // Caps at their own size, the band between them stretched (rows count from the top).
    // The three pieces meet on whole pixel rows: a fractional seam leaves a
    // gap through which whatever is below shows as a line.
    const int bandRows = picture.height - picture.capTop - picture.capBottom;
    const SDL_Rect topSource{0, 0, picture.width, picture.capTop};
    const SDL_Rect bandSource{0, picture.capTop, picture.width, bandRows};
    const SDL_Rect bottomSource{0, picture.height - picture.capBottom, picture.width,
                                picture.capBottom};
    const float y0 = std::round(rect.y);
    const float y3 = std::max(y0, std::round(rect.y + rect.h));
    const float y1 = std::min(y3, y0 + static_cast<float>(picture.capTop));
    const float y2 = std::max(y1, y3 - static_cast<float>(picture.capBottom));
    const SDL_FRect topRect{rect.x, y0, rect.w, y1 - y0};
    const SDL_FRect bandRect{rect.x, y1, rect.w, y2 - y1};
    const SDL_FRect bottomRect{rect.x, y2, rect.w, y3 - y2};
    SDL_RenderCopyF(&renderer_, picture.texture, &topSource, &topRect);
    SDL_RenderCopyF(&renderer_, picture.texture, &bandSource, &bandRect);
    SDL_RenderCopyF(&renderer_, picture.texture, &bottomSource, &bottomRect);
    drawCalls_ += 3;
}

void Renderer::FillRect(const SDL_FRect& rect, Color bottom, Color top, float radius) {
    // Whole pixels, so the nine slices of a rounded rectangle meet without seams.
    const float x0 = std::round(rect.x);
    const float y0 = std::round(rect.y);
    const float w = std::max(1.0f, std::round(rect.x + rect.w) - x0);
    const float h = std::max(1.0f, std::round(rect.y + rect.h) - y0);
    const SDL_FRect box{x0, y0, w, h};
    const float r = std::floor(std::min({radius, w * 0.5f, h * 0.5f}));
    if (!(bottom == top)) {
        FillGradient(box, bottom, top, r, 1.0f);
        return;
    }
    const SDL_Color c = ToSdl(bottom);
    if (r < 1.0f) {
        SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(&renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(&renderer_, &box);
        ++drawCalls_;
        return;
    }
    // A white rounded square cut in nine: corners at their size, edges and
    // middle stretched, all tinted.
    const int corner = static_cast<int>(r);
    SDL_Texture* texture = CornerTexture(corner);
    if (texture == nullptr) {
        return;
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const int t = 2 * corner + 2;
    const std::array<int, 4> su{0, corner, t - corner, t};
    const std::array<float, 4> dx{x0, x0 + r, x0 + w - r, x0 + w};
    const std::array<float, 4> dy{y0, y0 + r, y0 + h - r, y0 + h};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const SDL_FRect target{dx[column], dy[row], dx[column + 1] - dx[column],
                                   dy[row + 1] - dy[row]};
            if (target.w <= 0.0f || target.h <= 0.0f) {
                continue;
            }
            const SDL_Rect source{su[column], su[row], su[column + 1] - su[column],
                                  su[row + 1] - su[row]};
            SDL_RenderCopyF(&renderer_, texture, &source, &target);
            ++drawCalls_;
        }
    }
}

void Renderer::FillGradient(const SDL_FRect& rect, Color bottom, Color top, float radius,
                            float alpha) {
    // Gradients are rare in plain sprites: draw the shape once per size and
    // keep it; fading it only changes how opaque it is drawn.
    const float r = std::floor(std::min({radius, rect.w * 0.5f, rect.h * 0.5f}));
    ShapeDescription shape;
    ShapeLayer layer;
    layer.radius = r;
    layer.fill = {Paint::Kind::Vertical, bottom, top};
    shape.layers.push_back(layer);
    const int w = static_cast<int>(rect.w);
    const int h = static_cast<int>(rect.h);
    const auto byte = [](Color c) {
        return std::to_string(ToSdl(c).r) + "," + std::to_string(ToSdl(c).g) + "," +
               std::to_string(ToSdl(c).b) + "," + std::to_string(ToSdl(c).a);
    };
    const std::string key =
        "#gradient|" + byte(bottom) + "|" + byte(top) + "|" + std::to_string(static_cast<int>(r));
    if (const SpriteTexture* picture =
            skins_.GetShape(key, shape, std::max(1, w), std::max(1, h))) {
        DrawTexture(*picture, rect, Color{1.0f, 1.0f, 1.0f, alpha});
    }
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
    const PixelImage image = RasterizeShape(shape, size, size, {1.0f, 1.0f});
    SDL_Texture* texture = SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, size, size);
    if (texture != nullptr) {
        SDL_UpdateTexture(texture, nullptr, image.pixels.data(), size * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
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
    const PixelImage image = RasterizeShape(shape, 32, 32, {1.0f, 1.0f});
    dot_ =
        SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 32, 32);
    if (dot_ != nullptr) {
        SDL_UpdateTexture(dot_, nullptr, image.pixels.data(), 32 * 4);
        SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
    }
    return dot_;
}

bool Renderer::Visible(const SDL_FRect& rect) const {
    return rect.x + rect.w >= static_cast<float>(viewport_.x) &&
           rect.y + rect.h >= static_cast<float>(viewport_.y) &&
           rect.x <= static_cast<float>(viewport_.x + viewport_.width) &&
           rect.y <= static_cast<float>(viewport_.y + viewport_.height);
}

void Renderer::DrawOverlays(std::span<const OverlayMessage> overlays, const Viewport& viewport,
                            float now) {
    const Mapping canvas = CanvasMapping(viewport);
    const float unit = std::fabs(canvas.scaleY);
    float bottom = 220.0f;  // canvas units above the bottom edge, stacking upward
    for (const OverlayMessage& message : overlays) {
        const float age = now - message.shownAt;
        const float fade = std::clamp(std::min(age, message.duration - age) / 0.25f, 0.0f, 1.0f);
        const bool share = message.kind == OverlayMessage::Kind::Share;
        const float fontSize = 40.0f * unit;
        const TextTexture* line = text_.Get(message.text, fontSize, false);
        const float textWidth =
            line != nullptr ? static_cast<float>(line->width) * fontSize / line->pixelSize : 0.0f;
        const float width = std::min(std::max(textWidth / unit + 96.0f, 360.0f), 1000.0f);
        const float height = share ? 200.0f : 110.0f;
        const Vec2 a = canvas.Map({540.0f - width * 0.5f, bottom, 0.0f});
        const Vec2 b = canvas.Map({540.0f + width * 0.5f, bottom + height, 0.0f});
        const SDL_FRect box = RectBetween(a, b);
        FillGradient(box, Color{0.08f, 0.09f, 0.13f, 0.92f}, Color{0.16f, 0.17f, 0.24f, 0.92f},
                     height * 0.5f * unit * (share ? 0.35f : 1.0f), fade);
        float textY = box.y + box.h * 0.5f;
        if (share) {
            DrawTextAt("Shared - copied to the clipboard", 30.0f * unit, true,
                       Color{0.6f, 0.85f, 1.0f, fade}, box.x + box.w * 0.5f, box.y + 50.0f * unit,
                       engine::TextAlign::Center);
            textY = box.y + box.h - 70.0f * unit;
        }
        DrawTextAt(message.text, fontSize, false, Color{1.0f, 1.0f, 1.0f, fade},
                   box.x + box.w * 0.5f, textY, engine::TextAlign::Center);
        bottom += height + 24.0f;
    }
}

}  // namespace vandor::backends::desktop
