/*
 * Keeps the fill at the bar's full height and at value times its width: 0.25 of 200 gives 50.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

namespace vandor::engine {

Slider::Slider(std::string name, SpriteVisual background, SpriteVisual fill)
    : Image(std::move(name), std::move(background)), fill_("fill", std::move(fill)) {
    fill_.SetParent(this);
    SetValue(0.0f);
}

void Slider::SetValue(float value) {
    value_ = std::clamp(value, 0.0f, 1.0f);
    fill_.SetSize({Size().x * value_, Size().y});
}

void Slider::SetSize(Vec2 size) {
    Image::SetSize(size);
    // The fill's size is absolute, so it must be computed again.
    SetValue(value_);
}

}  // namespace vandor::engine
