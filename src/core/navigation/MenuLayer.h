#pragma once

#include "core/navigation/MainMenuState.h"
#include "core/navigation/Scenes.h"

namespace vandor::keyfall {

// What navigation asks of the persistent menu layer (its top and bottom bars).
// The menu's controller implements it and registers itself with the SceneManager.
class MenuLayer {
  public:
    virtual ~MenuLayer() = default;

    virtual void SetMenuState(MainMenuState state) = 0;
    // The bottom bar's toggles follow the screen now current.
    virtual void ResetToggleMainMenu(Scenes current) = 0;
};

}  // namespace vandor::keyfall
