#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameContext.h"
#include "engine/math/Vec.h"

namespace vandor::engine {

class Button;

// The interface's input: routes canvas-space taps to the buttons under them and
// runs the after-click hooks.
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

  private:
    friend class Button;
    void Register(Button& button) { buttons_.push_back(&button); }
    void Unregister(Button& button);
    void AfterClick() { afterClick_.Raise(); }

    std::vector<Button*> buttons_;
    Event<> afterClick_;
};

}  // namespace vandor::engine
