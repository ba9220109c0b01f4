#pragma once

#include <string>

#include "engine/screens/SceneController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// Stands in for a screen or popup whose controller has not been written yet, so
// that navigation can open it by name: its name as a title and a back button.
// Back closes a popup and leaves a screen for the home screen; the menu layer
// stand-in is empty.
class PlaceholderSceneController : public engine::SceneController {
  public:
    enum class Kind { Screen, Popup, Menu };

    PlaceholderSceneController(engine::GameContext& context, Kind kind);

    Kind GetKind() const { return kind_; }
    const engine::Label& Title() const { return lbTitle_; }
    engine::Button& BackButton() { return btnBack_; }

  protected:
    void OnCreate() override;
    void OnBack() override;

  private:
    Kind kind_;
    // A popup dims the screen under it.
    engine::Image backdrop_{"backdrop", engine::SpriteVisual{}};
    engine::Label lbTitle_{"lbTitle"};
    engine::Button btnBack_;
    engine::Label lbBack_{"lbBack"};
};

}  // namespace vandor::keyfall
