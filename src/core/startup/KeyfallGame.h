#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/startup/AdsReadiness.h"
#include "core/startup/PlayerHighScores.h"
#include "core/startup/PlayerSkins.h"
#include "engine/core/GameContext.h"
#include "gameplay/ports/RewardedVideo.h"
#include "screens/result/BannerAds.h"
#include "services/AdSettings.h"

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
        // Null: the startup waits for the advertising helper's splash interstitial.
        const AdsReadiness* ads = nullptr;
        // The deployment's advertising; the defaults have none.
        AdSettings adSettings;
        // The game board and the continue popup; empty: the match flow's own.
        SceneRegistration registerMatchScenes;
        // The rewarded video the continue popup, the result screen, the menu and the skins
        // offer; null: the advertising helper's. Outlives the game.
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
    RewardedVideo& Video();
    void RegisterMatchFlow(engine::ScreenStack& stack, std::uint32_t seed);
    void OnFirstSceneLoaded();

    // The advertising helper as the startup waits for it.
    class HelperReadiness : public AdsReadiness {
      public:
        explicit HelperReadiness(engine::GameContext& context) : context_(context) {}
        bool IsInitedAndIsLoaded() const override;

      private:
        engine::GameContext& context_;
    };

    // The result screen's banner through the advertising helper.
    class HelperBanner : public BannerAds {
      public:
        explicit HelperBanner(engine::GameContext& context) : context_(context) {}
        void ShowBanner() override;
        void HideBanner() override;

      private:
        engine::GameContext& context_;
    };

    engine::GameContext& context_;
    HelperReadiness helperReadiness_;
    HelperBanner helperBanner_;
    // The tests' own rewarded video; null: the advertising helper's.
    RewardedVideo* videoOverride_;
    PlayerHighScores highScores_;
    PlayerSkins skins_;
    const AdsReadiness& ads_;
    std::unique_ptr<GameInitializer> initializer_;
};

}  // namespace vandor::keyfall
