#pragma once

#include <functional>
#include <vector>

#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace vandor::engine {

// A clickable image. A click runs the button's own actions, then the
// interface's after-click hooks (the piano plays its next chord there).
class Button : public Image {
  public:
    Button(UiSystem& ui, std::string name, SpriteVisual sprite = {});
    ~Button() override;

    void AddOnClick(std::function<void()> action) { onClick_.push_back(std::move(action)); }
    void ClearOnClick() { onClick_.clear(); }
    bool HasOnClick() const { return !onClick_.empty(); }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    void Click();

  private:
    UiSystem& ui_;
    std::vector<std::function<void()>> onClick_;
    bool interactable_ = true;
};

}  // namespace vandor::engine
