#pragma once

#include "engine/core/GameContext.h"

namespace vandor::engine {
class ScreenStack;
}

namespace vandor::keyfall {

class SceneManager;

// The game's part of the screen stack: once the stack has loaded its first
// scene, the splash screen opens. Made from the game context, it hooks itself
// into the stack for as long as it lives.
class KeyfallSceneManager : public engine::Singleton<KeyfallSceneManager> {
  public:
    explicit KeyfallSceneManager(engine::GameContext& context);
    ~KeyfallSceneManager();
    KeyfallSceneManager(const KeyfallSceneManager&) = delete;
    KeyfallSceneManager& operator=(const KeyfallSceneManager&) = delete;

    // Runs after the stack's own first-scene work.
    void OnFirstSceneLoaded();

  private:
    engine::ScreenStack& stack_;
    SceneManager& scenes_;
};

}  // namespace vandor::keyfall
