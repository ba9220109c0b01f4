#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/startup/AdsReadiness.h"
#include "core/startup/PlayerHighScores.h"
#include "core/startup/PlayerSkins.h"
#include "engine/core/GameContext.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "gameplay/ports/RewardedVideo.h"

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
        // The game board and the continue popup; empty: the match flow's own.
        SceneRegistration registerMatchScenes;
        // The rewarded video the continue popup, the result screen and the menu offer;
        // null: no advertising service, so a video is never earned. Outlives the game.
        RewardedVideo* video = nullptr;
        // The board's random seed.
        std::uint32_t seed = 1;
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
    void RegisterScenes(const SceneRegistration& registerMatchScenes, std::uint32_t seed);
    void RegisterVideoScenes(engine::ScreenStack& stack);
    void RegisterMatchFlow(engine::ScreenStack& stack, std::uint32_t seed);
    void OnFirstSceneLoaded();

    engine::GameContext& context_;
    ReadyAds readyAds_;
    // What the run calls outside itself; analytics and advertising are inert until their
    // services exist.
    NullAnalyticsEvents analytics_;
    NoRewardedVideo noVideo_;
    RewardedVideo& video_;
    PlayerHighScores highScores_;
    PlayerSkins skins_;
    const AdsReadiness& ads_;
    std::unique_ptr<GameInitializer> initializer_;
};

}  // namespace vandor::keyfall
