#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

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

void UiSystem::Focus(InputField* field) {
    if (field == focused_) {
        return;
    }
    InputField* leaving = std::exchange(focused_, field);
    if (leaving != nullptr) {
        const std::string text = leaving->GetText();
        leaving->EditEnded().Raise(text);
    }
}

InputField* UiSystem::Typing() {
    // A field that was hidden since it took the focus no longer takes keys.
    if (focused_ != nullptr && !focused_->ActiveInHierarchy()) {
        Focus(nullptr);
    }
    return focused_;
}

void UiSystem::TypeText(std::string_view text) {
    if (InputField* field = Typing()) {
        field->Type(text);
    }
}

void UiSystem::EraseBack() {
    if (InputField* field = Typing()) {
        field->EraseBack();
    }
}

void UiSystem::Unregister(Button& button) {
    buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), &button), buttons_.end());
}

}  // namespace vandor::engine
