#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace vandor::engine {

Button::Button(UiSystem& ui, std::string name, SpriteVisual sprite)
    : Image(std::move(name), std::move(sprite)), ui_(ui) {
    ui_.Register(*this);
}

Button::~Button() {
    ui_.Unregister(*this);
}

void Button::Click() {
    if (!interactable_) {
        return;
    }
    // Copied: an action may change the button's own actions.
    auto actions = onClick_;
    for (auto& action : actions) {
        action();
    }
    ui_.AfterClick();
}

}  // namespace vandor::engine
