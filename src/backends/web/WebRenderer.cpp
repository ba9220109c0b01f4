#include "backends/web/WebRenderer.h"

#include <algorithm>
#include <cmath>

#include "backends/common/TextWrap.h"
#include "backends/web/BrowserCalls.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace vandor::backends::web {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Color kLetterbox{0.02f, 0.02f, 0.035f, 1.0f};
constexpr int kMaxDepth = 64;  // a cycle in the tree must not hang the frame
constexpr float kLineSpacing = 1.2f;

std::uint32_t Packed(Color c) {
    const auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

int Align(engine::TextAlign align) {
    return align == engine::TextAlign::Left ? 0 : align == engine::TextAlign::Right ? 2 : 1;
}

}  // namespace

WebRenderer::WebRenderer(const platform::Resources& resources) : pictures_(resources) {}

WebRenderer::Mapping WebRenderer::CameraMapping(const engine::Camera& camera) const {
    // Three points around the camera give the linear mapping; far from the origin late in a
    // song, points near what is drawn keep their precision.
    const auto w = static_cast<float>(viewport_.width);
    const auto h = static_cast<float>(viewport_.height);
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
    mapping.originX = static_cast<float>(viewport_.x) + at.x;
    mapping.originY = static_cast<float>(viewport_.y) + h - at.y;
    return mapping;
}

WebRenderer::Mapping WebRenderer::CanvasMapping() const {
    Mapping mapping;
    mapping.scaleX = static_cast<float>(viewport_.width) / engine::Stage::kCanvasWidth;
    mapping.scaleY = -static_cast<float>(viewport_.height) / engine::Stage::kCanvasHeight;
    mapping.originX = static_cast<float>(viewport_.x);
    mapping.originY = static_cast<float>(viewport_.y + viewport_.height);
    return mapping;
}

void WebRenderer::DrawFrame(const engine::Stage& stage, const Viewport& viewport, float dt) {
    viewport_ = viewport;
    dt_ = dt;
    drawCalls_ = 0;
    kf_clear(Packed(kLetterbox));
    clip_ = {static_cast<float>(viewport.x), static_cast<float>(viewport.y),
             static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
    kf_push_clip(clip_.x, clip_.y, clip_.w, clip_.h);
    for (const engine::Stage::Layer& layer : stage.Layers()) {
        if (layer.root == nullptr || !layer.root->ActiveInHierarchy()) {
            continue;
        }
        const Mapping mapping =
            layer.camera != nullptr ? CameraMapping(*layer.camera) : CanvasMapping();
        const engine::Node* parent = layer.root->Parent();
        const Placement root{layer.root->WorldPosition(), layer.root->WorldScale(),
                             parent != nullptr ? parent->WorldScale() : Vec3{1.0f, 1.0f, 1.0f},
                             parent != nullptr ? parent->AlphaInHierarchy() : 1.0f};
        DrawNode(*layer.root, root, mapping, 0);
    }
    kf_pop_clip();
    pictures_.EndFrame();
    particles_.EndFrame();
}

void WebRenderer::DrawNode(const engine::Node& node, const Placement& placement,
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
    DrawContents(node, self, mapping, depth);
}

void WebRenderer::DrawScrollView(const engine::ScrollView& view, const Placement& placement,
                                 const Mapping& mapping, int depth) {
    const Vec3 scale = Abs(placement.scale);
    const Vec2 a = mapping.Map(placement.position);
    const Vec2 b = mapping.Map({placement.position.x + view.Size().x * scale.x,
                                placement.position.y + view.Size().y * scale.y, 0.0f});
    const float left = std::max(clip_.x, std::round(std::min(a.x, b.x)));
    const float top = std::max(clip_.y, std::round(std::min(a.y, b.y)));
    const float right = std::min(clip_.x + clip_.w, std::round(std::max(a.x, b.x)));
    const float bottom = std::min(clip_.y + clip_.h, std::round(std::max(a.y, b.y)));
    if (right <= left || bottom <= top) {
        return;  // nothing of it is on screen
    }
    const Rect outer = clip_;
    clip_ = {left, top, right - left, bottom - top};
    kf_push_clip(clip_.x, clip_.y, clip_.w, clip_.h);
    DrawContents(view, placement, mapping, depth);
    kf_pop_clip();
    clip_ = outer;
}

void WebRenderer::DrawContents(const engine::Node& node, const Placement& self,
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

void WebRenderer::DrawChildren(const engine::Node& node, const Placement& placement,
                               const Mapping& mapping, int depth) {
    const auto& children = node.Children();
    if (children.empty()) {
        return;
    }
    // Equal sort orders keep the children's own order, in every standard library.
    std::vector<const engine::Node*> ordered(children.begin(), children.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const engine::Node* a, const engine::Node* b) {
                         return a->SortOrder() < b->SortOrder();
                     });
    for (const engine::Node* child : ordered) {
        const Placement at{
            placement.position + engine::Scale(child->LocalPosition(), placement.scale),
            engine::Scale(placement.scale, child->LocalScale()), placement.scale, placement.alpha};
        DrawNode(*child, at, mapping, depth + 1);
    }
}

void WebRenderer::DrawSprite(const engine::SpriteVisual& sprite, const Placement& placement,
                             const Mapping& mapping) {
    const Vec3 scale = Abs(placement.scale);
    const Vec2 size{sprite.size.x * scale.x, sprite.size.y * scale.y};
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    const Vec3 lowerLeft{placement.position.x - sprite.pivot.x * size.x,
                         placement.position.y - sprite.pivot.y * size.y, 0.0f};
    const Vec2 a = mapping.Map(lowerLeft);
    const Vec2 b = mapping.Map({lowerLeft.x + size.x, lowerLeft.y + size.y, 0.0f});
    const Rect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                    std::fabs(b.y - a.y)};
    const Color tint = WithAlpha(sprite.color, placement.alpha);
    if (!Visible(rect) || tint.a <= 0.0f) {
        return;
    }
    if (!sprite.image.empty()) {
        const int width = std::max(1, static_cast<int>(std::lround(rect.w)));
        const int height = std::max(1, static_cast<int>(std::lround(rect.h)));
        if (const PagePicture* picture = pictures_.Get(sprite.image, width, height, sprite.size)) {
            DrawPicture(*picture, rect, tint);
            return;
        }
    }
    const float radius = sprite.cornerRadius * std::fabs(mapping.scaleY) * scale.y;
    const float r = std::floor(std::min({radius, rect.w * 0.5f, rect.h * 0.5f}));
    const bool gradient = sprite.gradient && !(sprite.topColor == sprite.color);
    const Color top = gradient ? WithAlpha(sprite.topColor, placement.alpha) : tint;
    kf_fill_rect(std::round(rect.x), std::round(rect.y), std::max(1.0f, std::round(rect.w)),
                 std::max(1.0f, std::round(rect.h)), r, Packed(tint), Packed(top));
    ++drawCalls_;
}

float WebRenderer::TextWidth(const std::string& text, float px, bool bold) const {
    return kf_text_width(text.data(), static_cast<int>(text.size()), px, bold ? 1 : 0);
}

void WebRenderer::DrawLine(const std::string& text, float px, bool bold, Color color, float x,
                           float y, engine::TextAlign align) {
    if (color.a <= 0.0f) {
        return;
    }
    kf_text_draw(text.data(), static_cast<int>(text.size()), px, bold ? 1 : 0, Packed(color), x, y,
                 Align(align));
    ++drawCalls_;
}

void WebRenderer::DrawText(const engine::Node& node, const engine::TextVisual& text,
                           const Placement& placement, const Mapping& mapping) {
    const float px = text.fontSize * std::fabs(placement.scale.y) * std::fabs(mapping.scaleY);
    if (text.text.empty() || px < 2.0f) {
        return;
    }
    const Color color = WithAlpha(text.color, placement.alpha);
    const Vec2 anchor = mapping.Map(placement.position);
    float x = anchor.x;
    float y = anchor.y;
    // A widget lays its text out in its rectangle; a bare node anchors it at its position.
    if (const auto* widget = dynamic_cast<const engine::Widget*>(&node);
        widget != nullptr && widget->Size().x > 0.0f && widget->Size().y > 0.0f) {
        const Vec3 scale = Abs(placement.parentScale);
        const Vec2 far = mapping.Map({placement.position.x + widget->Size().x * scale.x,
                                      placement.position.y + widget->Size().y * scale.y, 0.0f});
        const Rect box{std::min(anchor.x, far.x), std::min(anchor.y, far.y),
                       std::fabs(far.x - anchor.x), std::fabs(far.y - anchor.y)};
        y = box.y + box.h * 0.5f;
        x = text.align == engine::TextAlign::Left    ? box.x
            : text.align == engine::TextAlign::Right ? box.x + box.w
                                                     : box.x + box.w * 0.5f;
        if (TextWidth(text.text, px, text.bold) > box.w + 0.5f) {
            const auto lines = WrapLines(text.text, box.w, [&](const std::string& part) {
                return TextWidth(part, px, text.bold);
            });
            const float lineHeight = px * kLineSpacing;
            float lineY = y - lineHeight * static_cast<float>(lines.size() - 1) * 0.5f;
            for (const std::string& line : lines) {
                DrawLine(line, px, text.bold, color, x, lineY, text.align);
                lineY += lineHeight;
            }
            return;
        }
    }
    DrawLine(text.text, px, text.bold, color, x, y, text.align);
}

void WebRenderer::DrawParticles(const engine::ParticleEmitter& emitter, const Placement& placement,
                                const Mapping& mapping) {
    const SkinDescription* description =
        emitter.Image().empty()
            ? nullptr
            : pictures_.Description(emitter.Image().substr(0, emitter.Image().find('#')));
    const ParticleStyle style =
        description != nullptr && description->particle ? *description->particle : ParticleStyle{};
    const Vec3 scale = Abs(placement.scale);
    for (const Particle& p : particles_.Advance(emitter, style, dt_)) {
        const float alpha = p.opacity * placement.alpha;
        if (alpha <= 0.0f) {
            continue;
        }
        const Vec3 centre =
            placement.position + engine::Scale({p.position.x, p.position.y, 0.0f}, placement.scale);
        const float half = p.size * 0.5f;
        const Vec2 a = mapping.Map({centre.x - half * scale.x, centre.y - half * scale.y, 0.0f});
        const Vec2 b = mapping.Map({centre.x + half * scale.x, centre.y + half * scale.y, 0.0f});
        const Rect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                        std::fabs(b.y - a.y)};
        if (!Visible(rect)) {
            continue;
        }
        const int px = std::max(1, static_cast<int>(std::lround(rect.w)));
        const PagePicture* picture = description != nullptr
                                         ? pictures_.Get(emitter.Image(), px, px, {p.size, p.size})
                                         : nullptr;
        if (picture != nullptr) {
            DrawPicture(*picture, rect, Color{1.0f, 1.0f, 1.0f, alpha});
        } else {
            kf_dot(rect.x, rect.y, rect.w, rect.h, alpha);
            ++drawCalls_;
        }
    }
}

void WebRenderer::DrawPicture(const PagePicture& picture, const Rect& rect, Color tint) {
    const std::uint32_t packed = Packed(tint);
    const auto w = static_cast<float>(picture.width);
    const auto h = static_cast<float>(picture.height);
    if (!picture.sliced) {
        kf_picture_draw(picture.id, 0.0f, 0.0f, w, h, rect.x, rect.y, rect.w, rect.h, packed);
        ++drawCalls_;
        return;
    }
    // Caps at their own size, the band between stretched; the pieces meet on whole rows.
    const auto capTop = static_cast<float>(picture.capTop);
    const auto capBottom = static_cast<float>(picture.capBottom);
    const float y0 = std::round(rect.y);
    const float y3 = std::max(y0, std::round(rect.y + rect.h));
    const float y1 = std::min(y3, y0 + capTop);
    const float y2 = std::max(y1, y3 - capBottom);
    kf_picture_draw(picture.id, 0.0f, 0.0f, w, capTop, rect.x, y0, rect.w, y1 - y0, packed);
    kf_picture_draw(picture.id, 0.0f, capTop, w, h - capTop - capBottom, rect.x, y1, rect.w,
                    y2 - y1, packed);
    kf_picture_draw(picture.id, 0.0f, h - capBottom, w, capBottom, rect.x, y2, rect.w, y3 - y2,
                    packed);
    drawCalls_ += 3;
}

bool WebRenderer::Visible(const Rect& rect) const {
    return rect.x + rect.w >= static_cast<float>(viewport_.x) &&
           rect.y + rect.h >= static_cast<float>(viewport_.y) &&
           rect.x <= static_cast<float>(viewport_.x + viewport_.width) &&
           rect.y <= static_cast<float>(viewport_.y + viewport_.height);
}

}  // namespace vandor::backends::web
