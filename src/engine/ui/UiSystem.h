#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/math/Vec.h"

namespace vandor::engine {

class Button;
class InputField;

// The interface's input: routes canvas-space taps to the buttons under them,
// runs the after-click hooks and sends the keyboard to the focused text field.
class UiSystem : public Singleton<UiSystem> {
  public:
    explicit UiSystem(GameContext&) {}

    // Clicks the topmost interactable button under the point; true when one was hit.
    bool Tap(Vec2 canvasPoint);
    void AddAfterClickHook(std::function<void()> hook) { afterClick_.push_back(std::move(hook)); }

    InputField* Focused() const { return focused_; }
    // Moves the keyboard focus (nullptr: none); the field that loses it raises
    // its edit-ended event.
    void Focus(InputField* field);
    // The keyboard's typed text and erase key, for the focused field if any.
    void TypeText(std::string_view text);
    void EraseBack();

  private:
    friend class Button;
    friend class InputField;
    void Register(Button& button) { buttons_.push_back(&button); }
    void Unregister(Button& button);
    void AfterClick();
    InputField* Typing();

    std::vector<Button*> buttons_;
    std::vector<std::function<void()>> afterClick_;
    InputField* focused_ = nullptr;
};

}  // namespace vandor::engine
