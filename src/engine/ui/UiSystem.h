#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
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
    // Runs after every button click, after the button's own actions.
    EventToken AddAfterClickHook(std::function<void()> hook) {
        return afterClick_.Subscribe(std::move(hook));
    }
    void RemoveAfterClickHook(EventToken token) { afterClick_.Unsubscribe(token); }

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
    void AfterClick() { afterClick_.Raise(); }
    InputField* Typing();

    std::vector<Button*> buttons_;
    Event<> afterClick_;
    InputField* focused_ = nullptr;
};

}  // namespace vandor::engine
