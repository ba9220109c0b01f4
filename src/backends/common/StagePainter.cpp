/*
 * Walks the node tree of each active layer and turns what it finds into canvas calls in window
 * pixels. Paint stores the frame's viewport, time step and clip, picks one mapping per layer and
 * starts the recursion through DrawNode, DrawContents and DrawChildren. Position, scale and alpha
 * are accumulated on the way down in a Placement, so the walk reads a world transform only at a
 * layer's root. The clip is shared by the whole walk: a scroll view narrows it for its subtree and
 * then puts it back, telling the canvas in step.
 */
#include "backends/common/StagePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "backends/common/TextWrap.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace vandor::backends {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Color kLetterbox{0.02f, 0.02f, 0.035f, 1.0f};
constexpr int kMaxDepth = 64;  // a cycle in the tree must not hang the frame
// Wrapped lines stand this many font sizes apart.
constexpr float kLineSpacing = 1.2f;

// Multiplies rather than replaces, so a colour that is itself half transparent stays so: 0.5 faded
// by 0.5 gives 0.25.
Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// A negative scale must still give a positive width and height, so sizes are computed from
// magnitudes while child offsets keep the sign.
Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Takes any two opposite corners. The mapping flips y, so the lower-left corner in units has the
// larger window y, and the minimum has to be picked here.
PixelRect RectBetween(Vec2 a, Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Equal neighbours count as sorted, which matches the stable sort in DrawChildren: both paths
// there give the same order.
bool ChildrenSorted(const std::vector<engine::Node*>& children) {
    for (std::size_t i = 1; i < children.size(); ++i) {
        if (children[i - 1]->SortOrder() > children[i]->SortOrder()) {
            return false;
        }
    }
    return true;
}

}  // namespace

StagePainter::StagePainter(const platform::Resources& resources, StageCanvas& canvas,
                           SkinPictures::PngDecoder decodePng)
    : canvas_(canvas), pictures_(resources, canvas, std::move(decodePng)) {}

StagePainter::Mapping StagePainter::CameraMapping(const engine::Camera& camera,
                                                  const Viewport& viewport) {
    // An orthographic camera is linear: three points give the whole mapping.
    // They are taken around the camera, not at the world's origin: late in a
    // long song the camera is tens of thousands of units up, and a scale read
    // off two such far-away screen positions is off by a whole band of rows.
    const auto w = static_cast<float>(viewport.width);
    const auto h = static_cast<float>(viewport.height);
    // Being a power of two, the span divides without adding a rounding error of its own.
    constexpr float kSpan = 1024.0f;
    const Vec3 centre = camera.WorldPosition();
    const Vec2 at = camera.WorldToScreen(centre, w, h);
    const Vec2 right = camera.WorldToScreen({centre.x + kSpan, centre.y, centre.z}, w, h);
    const Vec2 up = camera.WorldToScreen({centre.x, centre.y + kSpan, centre.z}, w, h);
    Mapping mapping;
    mapping.scaleX = (right.x - at.x) / kSpan;
    // Screen y grows upward and window y downward, hence the minus. If 1024 units up moves the
    // point from 400 to 912, scaleY is -(512 / 1024) = -0.5.
    mapping.scaleY = -(up.y - at.y) / kSpan;
    mapping.referenceX = centre.x;
    mapping.referenceY = centre.y;
    mapping.originX = static_cast<float>(viewport.x) + at.x;
    // The screen position is counted from the viewport's bottom edge, so it is subtracted from the
    // height to get a distance from the top.
    mapping.originY = static_cast<float>(viewport.y) + h - at.y;
    return mapping;
}

// The reference stays at 0, so unit (0, 0) lands on the viewport's bottom-left corner and
// kCanvasHeight on its top edge. Each axis has its own scale.
StagePainter::Mapping StagePainter::CanvasMapping(const Viewport& viewport) {
    Mapping mapping;
    mapping.scaleX = static_cast<float>(viewport.width) / engine::Stage::kCanvasWidth;
    mapping.scaleY = -static_cast<float>(viewport.height) / engine::Stage::kCanvasHeight;
    mapping.originX = static_cast<float>(viewport.x);
    mapping.originY = static_cast<float>(viewport.y + viewport.height);
    return mapping;
}

void StagePainter::Paint(const engine::Stage& stage, const Viewport& viewport, float dt) {
    viewport_ = viewport;
    dt_ = dt;
    canvas_.BeginFrame(viewport, kLetterbox);
    // Scroll views intersect with this rectangle, so it must be back at the full viewport before
    // the first layer is walked.
    clip_ = {static_cast<float>(viewport.x), static_cast<float>(viewport.y),
             static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
    for (const engine::Stage::Layer& layer : stage.Layers()) {
        // The recursion checks only each node's own flag, so inactive ancestors above the layer's
        // root have to be ruled out here.
        if (layer.root == nullptr || !layer.root->ActiveInHierarchy()) {
            continue;
        }
        const Mapping mapping = layer.camera != nullptr ? CameraMapping(*layer.camera, viewport)
                                                        : CanvasMapping(viewport);
        const engine::Node* parent = layer.root->Parent();
        // A layer's root may itself have a parent. The alpha passed is the parent's, because
        // DrawNode multiplies in the node's own; passing the root's would fade it twice.
        const Placement root{layer.root->WorldPosition(), layer.root->WorldScale(),
                             parent != nullptr ? parent->WorldScale() : Vec3{1.0f, 1.0f, 1.0f},
                             parent != nullptr ? parent->AlphaInHierarchy() : 1.0f};
        DrawNode(*layer.root, root, mapping, 0);
    }
    pictures_.EndFrame();
    particles_.EndFrame();
}

// Expects the parent's alpha in the placement and hands on one that includes the node's own. An
// inactive node drops its whole subtree. The layer's root has depth 0, so nodes down to depth 64
// are drawn and deeper ones cut off.
void StagePainter::DrawNode(const engine::Node& node, const Placement& placement,
                            const Mapping& mapping, int depth) {
    if (!node.ActiveSelf() || depth > kMaxDepth) {
        return;
    }
    const Placement self{placement.position, placement.scale, placement.parentScale,
                         placement.alpha * node.Alpha()};
    // Handled before any drawing, since the clip has to cover the view's own visuals as well as
    // its children.
    if (const auto* view = dynamic_cast<const engine::ScrollView*>(&node)) {
        DrawScrollView(*view, self, mapping, depth);
        return;
    }
    DrawContents(node, self, mapping, depth);
}

void StagePainter::DrawScrollView(const engine::ScrollView& view, const Placement& placement,
                                  const Mapping& mapping, int depth) {
    // Its content shows only inside its own rectangle (and inside every view around it),
    // on whole pixels.
    const Vec3 scale = Abs(placement.scale);
    // The placement's position is the view's lower-left corner; adding the scaled size gives the
    // opposite one.
    const PixelRect area =
        RectBetween(mapping.Map(placement.position),
                    mapping.Map({placement.position.x + view.Size().x * scale.x,
                                 placement.position.y + view.Size().y * scale.y, 0.0f}));
    // Each edge is rounded by itself, not the width. An area at x 10.4 that is 20.3 wide runs from
    // 10 to 31, so two views sharing an edge round it to the same pixel.
    const float left = std::max(clip_.x, std::round(area.x));
    const float top = std::max(clip_.y, std::round(area.y));
    const float right = std::min(clip_.x + clip_.w, std::round(area.x + area.w));
    const float bottom = std::min(clip_.y + clip_.h, std::round(area.y + area.h));
    // Leaves before PushClip, so pushes and pops stay paired; the children are skipped too.
    if (right <= left || bottom <= top) {
        return;  // nothing of it is on screen
    }
    // Kept in a local, so nested views each restore the clip that was in force around them.
    const PixelRect outer = clip_;
    clip_ = {left, top, right - left, bottom - top};
    canvas_.PushClip(clip_);
    DrawContents(view, placement, mapping, depth);
    clip_ = outer;
    canvas_.PopClip(outer);
}

// Draws back to front: particles, sprite, text, then the children over them. At zero alpha the
// visuals are skipped, and an emitter's particles are then not advanced either, because
// DrawParticles is what moves them.
void StagePainter::DrawContents(const engine::Node& node, const Placement& self,
                                const Mapping& mapping, int depth) {
    if (self.alpha > 0.0f) {
        if (const auto* emitter = dynamic_cast<const engine::ParticleEmitter*>(&node)) {
            DrawParticles(*emitter, self, mapping);
        }
        // The visible flag hides this sprite alone; the node's text and children are still drawn.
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

void StagePainter::DrawChildren(const engine::Node& node, const Placement& placement,
                                const Mapping& mapping, int depth) {
    const auto& children = node.Children();
    if (children.empty()) {
        return;
    }
    // The local offset is scaled by the parent's world scale: a child at 10 under a parent at 100
    // with scale 2 lands at 120. Only position and scale are carried down, no rotation.
    const auto place = [&](const engine::Node& child) {
        const Placement at{
            placement.position + engine::Scale(child.LocalPosition(), placement.scale),
            engine::Scale(placement.scale, child.LocalScale()), placement.scale, placement.alpha};
        DrawNode(child, at, mapping, depth + 1);
    };
    // Spares the copy below when the order already fits. Sort orders compare siblings only: one
    // child's whole subtree is drawn before the next child.
    if (ChildrenSorted(children)) {
        for (const engine::Node* child : children) {
            place(*child);
        }
        return;
    }
    // Equal sort orders keep the children's own order, in every standard library.
    std::vector<const engine::Node*> ordered(children.begin(), children.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const engine::Node* a, const engine::Node* b) {
                         return a->SortOrder() < b->SortOrder();
                     });
    for (const engine::Node* child : ordered) {
        place(*child);
    }
}

void StagePainter::DrawSprite(const engine::SpriteVisual& sprite, const Placement& placement,
                              const Mapping& mapping) {
    const Vec3 scale = Abs(placement.scale);
    const Vec2 size{sprite.size.x * scale.x, sprite.size.y * scale.y};
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    // The pivot is a fraction of the size from the lower-left corner. With pivot 0.5, a 40 wide
    // sprite at x 100 covers 80 to 120.
    const Vec3 lowerLeft{placement.position.x - sprite.pivot.x * size.x,
                         placement.position.y - sprite.pivot.y * size.y, 0.0f};
    const PixelRect rect = RectBetween(
        mapping.Map(lowerLeft), mapping.Map({lowerLeft.x + size.x, lowerLeft.y + size.y, 0.0f}));
    // Tested before any picture is requested, so a sprite outside the viewport causes no drawing
    // or decoding of its picture.
    if (!Visible(rect)) {
        return;
    }
    const Color tint = WithAlpha(sprite.color, placement.alpha);
    if (tint.a <= 0.0f) {
        return;
    }
    // Received bytes take precedence over the name. If they give no picture, the sprite falls
    // through to the plain fill and the name is not looked up as a resource.
    if (sprite.received != nullptr) {
        if (const auto picture = pictures_.GetReceived(sprite.image, sprite.received)) {
            DrawPicture(*picture, rect, tint);
            return;
        }
    } else if (!sprite.image.empty()) {
        // Pictures are made per whole-pixel size. Rounding keeps that within half a pixel of the
        // rectangle, and the minimum of 1 covers slivers such as 0.3 pixels.
        const int width = std::max(1, static_cast<int>(std::lround(rect.w)));
        const int height = std::max(1, static_cast<int>(std::lround(rect.h)));
        if (const auto picture = pictures_.Get(sprite.image, width, height, sprite.size)) {
            // The sprite's colour tints the picture: white shows it as drawn.
            DrawPicture(*picture, rect, tint);
            return;
        }
    }
    // The corner radius is in units and is converted with the vertical scale only.
    const float radius = sprite.cornerRadius * std::fabs(mapping.scaleY) * scale.y;
    const bool gradient = sprite.gradient && !(sprite.topColor == sprite.color);
    // The colours go in unfaded because FillRect applies the alpha itself; passing the tint would
    // fade the shape twice.
    canvas_.FillRect(rect, sprite.color, gradient ? sprite.topColor : sprite.color, radius,
                     placement.alpha);
}

void StagePainter::DrawText(const engine::Node& node, const engine::TextVisual& text,
                            const Placement& placement, const Mapping& mapping) {
    // Uses the node's full world scale, its own included, unlike the rectangle below, which uses
    // the parent's.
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
        const PixelRect box = RectBetween(anchor, far);
        // The canvas centres a line vertically on y, so the middle of the box is what it needs.
        y = box.y + box.h * 0.5f;
        x = text.align == engine::TextAlign::Left    ? box.x
            : text.align == engine::TextAlign::Right ? box.x + box.w
                                                     : box.x + box.w * 0.5f;
        const float width = canvas_.TextWidth(text.text, pixelSize, text.bold);
        // The half pixel of slack keeps text that just fits from being shrunk or wrapped over a
        // rounding difference. Shrinking assumes width follows size: 125 pixels in a box of 100
        // turns size 20 into 16.
        if (text.shrinkToFit && width > box.w + 0.5f) {
            DrawLine(text.text, pixelSize * box.w / width, text.bold, color, x, y, text.align);
            return;
        }
        // Text wider than its rectangle wraps onto lines centred on the rectangle.
        if (width > box.w + 0.5f) {
            const auto lines = WrapLines(text.text, box.w, [&](const std::string& part) {
                return canvas_.TextWidth(part, pixelSize, text.bold);
            });
            const float lineHeight = pixelSize * kLineSpacing;
            // The first line sits half the block above the centre. Three lines at size 20 are 24
            // apart, so they stand at y - 24, y and y + 24.
            float lineY = y - lineHeight * static_cast<float>(lines.size() - 1) * 0.5f;
            for (const std::string& line : lines) {
                DrawLine(line, pixelSize, text.bold, color, x, lineY, text.align);
                lineY += lineHeight;
            }
            return;
        }
    }
    DrawLine(text.text, pixelSize, text.bold, color, x, y, text.align);
}

void StagePainter::DrawLine(const std::string& text, float pixelSize, bool bold, Color color,
                            float x, float y, engine::TextAlign align) {
    if (color.a <= 0.0f) {
        return;
    }
    canvas_.DrawText(text, pixelSize, bold, color, x, y, align);
}

void StagePainter::DrawParticles(const engine::ParticleEmitter& emitter, const Placement& placement,
                                 const Mapping& mapping) {
    // Without a description the default style applies and the particles are drawn as dots.
    const SkinDescription* description =
        emitter.Image().empty() ? nullptr : pictures_.DescriptionOf(emitter.Image());
    const ParticleStyle style =
        description != nullptr && description->particle ? *description->particle : ParticleStyle{};
    const Vec3 scale = Abs(placement.scale);
    // Particles are moved before the visibility test, so those outside the viewport keep moving.
    for (const Particle& p : particles_.Advance(emitter, style, dt_)) {
        const float alpha = p.opacity * placement.alpha;
        if (alpha <= 0.0f) {
            continue;
        }
        const Vec3 centre =
            placement.position + engine::Scale({p.position.x, p.position.y, 0.0f}, placement.scale);
        const float half = p.size * 0.5f;
        const PixelRect rect =
            RectBetween(mapping.Map({centre.x - half * scale.x, centre.y - half * scale.y, 0.0f}),
                        mapping.Map({centre.x + half * scale.x, centre.y + half * scale.y, 0.0f}));
        if (!Visible(rect)) {
            continue;
        }
        // A particle is square in units, so its width serves for both sides of the picture.
        const int px = std::max(1, static_cast<int>(std::lround(rect.w)));
        const auto picture = description != nullptr
                                 ? pictures_.Get(emitter.Image(), px, px, {p.size, p.size})
                                 : std::nullopt;
        if (picture) {
            DrawPicture(*picture, rect, Color{1.0f, 1.0f, 1.0f, alpha});
        } else {
            canvas_.DrawDot(rect, alpha);
        }
    }
}

void StagePainter::DrawPicture(const StagePicture& picture, const PixelRect& rect, Color tint) {
    const auto w = static_cast<float>(picture.width);
    const auto h = static_cast<float>(picture.height);
    if (!picture.sliced) {
        canvas_.DrawPicture(picture, {0.0f, 0.0f, w, h}, rect, tint);
        return;
    }
    // Caps at their own size, the band between them stretched (rows count from the top).
    // The three pieces meet on whole pixel rows: a fractional seam leaves a
    // gap through which whatever is below shows as a line.
    const auto capTop = static_cast<float>(picture.capTop);
    const auto capBottom = static_cast<float>(picture.capBottom);
    const float y0 = std::round(rect.y);
    const float y3 = std::max(y0, std::round(rect.y + rect.h));
    // With caps of 8, a rectangle at 10.4 and 50 high gives rows 10, 18, 52 and 60. If only 10
    // rows are available, the top cap takes 8, the band becomes empty and the bottom cap is
    // squeezed into the last 2.
    const float y1 = std::min(y3, y0 + capTop);
    const float y2 = std::max(y1, y3 - capBottom);
    canvas_.DrawPicture(picture, {0.0f, 0.0f, w, capTop}, {rect.x, y0, rect.w, y1 - y0}, tint);
    canvas_.DrawPicture(picture, {0.0f, capTop, w, h - capTop - capBottom},
                        {rect.x, y1, rect.w, y2 - y1}, tint);
    canvas_.DrawPicture(picture, {0.0f, h - capBottom, w, capBottom}, {rect.x, y2, rect.w, y3 - y2},
                        tint);
}

// Touching an edge counts as visible. The test is against the viewport, not the current clip, so
// content scrolled out of a view is still sent to the canvas and cut there.
bool StagePainter::Visible(const PixelRect& rect) const {
    return rect.x + rect.w >= static_cast<float>(viewport_.x) &&
           rect.y + rect.h >= static_cast<float>(viewport_.y) &&
           rect.x <= static_cast<float>(viewport_.x + viewport_.width) &&
           rect.y <= static_cast<float>(viewport_.y + viewport_.height);
}

}  // namespace vandor::backends
