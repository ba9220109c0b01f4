#pragma once

#include <functional>
#include <memory>

#include "core/startup/AdsReadiness.h"
#include "core/startup/MatchScenes.h"
#include "engine/core/GameContext.h"

namespace vandor::engine {
class ScreenStack;
}

namespace vandor::keyfall {

class GameInitializer;
class SplashScreenController;

// The whole game on a game context: every service, every scene by name, and the
// startup sequence, which begins when the screen stack loads its first scene
// (LoadFirstScene) and ends on the home screen. Destroy it before the context.
class KeyfallGame {
  public:
    using SceneRegistration = std::function<void(engine::ScreenStack&)>;

    struct Options {
        // Null: no advertising service, so the startup never waits for one.
        const AdsReadiness* ads = nullptr;
        // The game board and the continue popup.
        SceneRegistration registerMatchScenes = RegisterMatchScenes;
    };

    explicit KeyfallGame(engine::GameContext& context);
    KeyfallGame(engine::GameContext& context, Options options);
    ~KeyfallGame();
    KeyfallGame(const KeyfallGame&) = delete;
    KeyfallGame& operator=(const KeyfallGame&) = delete;

    // What the host does once the game is set up: the splash opens and the startup runs.
    void LoadFirstScene();

    // Both null until the first scene is loaded.
    GameInitializer* Initializer() { return initializer_.get(); }
    SplashScreenController* Splash();
    // The startup has opened the home screen.
    bool HasEntered() const;

  private:
    void CreateServices();
    void RegisterScenes(const SceneRegistration& registerMatchScenes);
    void OnFirstSceneLoaded();

    engine::GameContext& context_;
    ReadyAds readyAds_;
    const AdsReadiness& ads_;
    std::unique_ptr<GameInitializer> initializer_;
};

}  // namespace vandor::keyfall
