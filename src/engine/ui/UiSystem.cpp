#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/ui/Button.h"

namespace vandor::engine {

bool UiSystem::Tap(Vec2 canvasPoint) {
    // Later buttons draw on top, so look from the back.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        Button* button = *it;
        if (button->Interactable() && button->ContainsWorldPoint(canvasPoint)) {
            button->Click();
            return true;
        }
    }
    return false;
}

void UiSystem::Unregister(Button& button) {
    buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), &button), buttons_.end());
}

}  // namespace vandor::engine
