#pragma once

#include "core/navigation/Scenes.h"

namespace vandor::engine {
class Button;
}

namespace vandor::keyfall {

class SceneManager;

// A screen's button that opens a popup above it. Owned by the screen beside
// its button, so it lives as long as the button.
class PopupButton {
  public:
    PopupButton(SceneManager& scenes, Scenes popup) : popupScene(popup), scenes_(scenes) {}

    // A click on the button opens the popup.
    void BindTo(engine::Button& button);
    void OpenSpecifiedPopup();

    Scenes popupScene;

  private:
    SceneManager& scenes_;
};

}  // namespace vandor::keyfall
