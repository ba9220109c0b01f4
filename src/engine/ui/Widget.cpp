/*
 * Hit-tests widgets and keeps an image's sprite the same size as its widget. The hit rectangle
 * uses world position and scale but no rotation, and a hidden widget contains no point.
 */
#include "engine/ui/Widget.h"

#include <cmath>

namespace vandor::engine {

bool Widget::ContainsWorldPoint(Vec2 point) const {
    const Vec3 origin = WorldPosition();
    const Vec3 scale = WorldScale();
    const Rect rect{origin.x, origin.y, size_.x * std::fabs(scale.x), size_.y * std::fabs(scale.y)};
    return ActiveInHierarchy() && rect.Contains(point);
}

Label::Label(std::string name, TextVisual text) : Widget(std::move(name)) {
    AddText(std::move(text));
}

Image::Image(std::string name, SpriteVisual sprite) : Widget(std::move(name)) {
    // Read first, because the sprite is moved away on the next line.
    const Vec2 size = sprite.size;
    AddSprite(std::move(sprite));
    Widget::SetSize(size);
}

void Image::SetSize(Vec2 size) {
    Widget::SetSize(size);
    Sprite()->size = size;
}

}  // namespace vandor::engine
