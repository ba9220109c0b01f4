#pragma once

#include "core/navigation/Scenes.h"

namespace vandor::engine {
class Button;
}

namespace vandor::keyfall {

class SceneManager;

// A screen's button that opens another screen, with the leaving animation.
// Owned by the screen beside its button, so it lives as long as the button.
class SceneNavigationButton {
  public:
    explicit SceneNavigationButton(SceneManager& scenes, Scenes target = Scenes::HomeUI)
        : navigateTo(target), scenes_(scenes) {}

    // A click on the button navigates.
    void BindTo(engine::Button& button);
    void NavigateToSpecifiedScene();

    Scenes navigateTo;

  private:
    SceneManager& scenes_;
};

}  // namespace vandor::keyfall
