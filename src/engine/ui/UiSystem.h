#pragma once

#include <functional>
#include <vector>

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
    void AddAfterClickHook(std::function<void()> hook) { afterClick_.push_back(std::move(hook)); }

  private:
    friend class Button;
    void Register(Button& button) { buttons_.push_back(&button); }
    void Unregister(Button& button);
    void AfterClick();

    std::vector<Button*> buttons_;
    std::vector<std::function<void()>> afterClick_;
};

}  // namespace vandor::engine
