#pragma once

namespace vandor::engine {
class ScreenStack;
}

namespace vandor::keyfall {

// Registers the game board "MainGame" and the continue popup "ContinuePopup".
// The composition calls it once; a test may hand the game its own instead.
void RegisterMatchScenes(engine::ScreenStack& stack);

}  // namespace vandor::keyfall
