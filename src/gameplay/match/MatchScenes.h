#pragma once

#include "engine/screens/ScreenStack.h"
#include "gameplay/match/MatchServices.h"

namespace vandor::keyfall {

// Registers the game screen ("MainGame") and the continue popup ("ContinuePopup")
// in the stack; both use the services.
void RegisterMatchScenes(engine::ScreenStack& stack, const MatchServices& services);

}  // namespace vandor::keyfall
