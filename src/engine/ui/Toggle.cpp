#include "engine/ui/Toggle.h"

namespace vandor::engine {

Toggle::Toggle(std::string name, SpriteVisual background, SpriteVisual checkmark)
    : Image(std::move(name), std::move(background)), checkmark_("checkmark", std::move(checkmark)) {
    checkmark_.SetParent(this);
    checkmark_.SetActive(false);
}

void Toggle::SetIsOn(bool on) {
    isOn_ = on;
    checkmark_.SetActive(on);
}

}  // namespace vandor::engine
