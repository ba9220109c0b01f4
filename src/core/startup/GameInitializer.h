#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/startup/AdsReadiness.h"
#include "core/startup/InitializeState.h"
#include "core/startup/SplashView.h"
#include "engine/core/GameContext.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"

namespace vandor::keyfall {

// Brings the game from process start to the home screen: starts the bus and the
// managers, runs the loading steps as routines spread over frames, shows their
// progress on the splash view and enters the game once every step has reported.
class GameInitializer {
  public:
    static constexpr int NUM_INITIALIZE_STEP = 8;
    static constexpr std::array<std::string_view, 3> SUPPORTED_LANGUAGES = {"English", "Japanese",
                                                                            "Vietnamese"};
    // Longest pause between two steps, and how often it looks at the ads meanwhile.
    static constexpr float kAdsDelay = 2.0f;
    static constexpr float kAdsPoll = 0.1f;
    static constexpr float kStepPoll = 0.3f;
    static constexpr float kEnterPoll = 0.3f;
    static constexpr float kPlayerPoll = 0.2f;

    // Loads the player's data and calls back with whether it worked.
    using UserDataLoader = std::function<void(const std::function<void(bool)>& onDone)>;

    GameInitializer(engine::GameContext& context, SplashView& splash, const AdsReadiness& ads,
                    std::string objectName = "GameInitializer");
    GameInitializer(const GameInitializer&) = delete;
    GameInitializer& operator=(const GameInitializer&) = delete;

    // When the first scene starts: the bus, the managers, then the loading.
    void Start();
    void OnLanguageConfirmed();
    void InitializeGame();
    // Bound to the retry button: steps that have reported are skipped.
    void RetryLastInitialization();
    // The first supported language the system's language name contains, else English.
    static std::string_view LanguageFor(std::string_view systemLanguage);

    // The profile's loading by default; a loader that can fail stands in for it in tests.
    void SetUserDataLoader(UserDataLoader loader) { userDataLoader_ = std::move(loader); }

    bool IsSet(InitializeState state) const { return gamestepInitialized_[Index(state)]; }
    int CountSet() const;
    bool HasEntered() const { return entered_; }
    // The step routine still runs (or waits for the ads).
    bool IsLoading() const { return steps_.IsRunning(); }

  private:
    static std::size_t Index(InitializeState state) { return static_cast<std::size_t>(state); }
    void Mark(InitializeState state) { gamestepInitialized_[Index(state)] = true; }
    void Fail(std::string_view log, std::string_view messageKey);
    // A pause for the ads: over once they are ready or kAdsDelay has passed.
    void StartAdsPause();
    bool AdsPauseOver() const;

    engine::Routine C_InitializeGameSteps();
    engine::Routine C_EnterGameWhenReady();
    engine::Routine C_GameVersions();
    engine::Routine C_GameConfigs();
    engine::Routine C_StoreData();
    engine::Routine C_AchievementData();
    engine::Routine C_UserData();
    engine::Routine C_Localization();
    void PrepareGameState();
    void OnGameConfigInitialized();
    void OnGameLocalizationDataInitialized();
    void OnUserDataInitialized(bool success);

    engine::GameContext& context_;
    SplashView& splash_;
    const AdsReadiness& ads_;
    std::string objectName_;
    UserDataLoader userDataLoader_;
    std::array<bool, NUM_INITIALIZE_STEP> gamestepInitialized_{};
    float time_ = 0.0f;
    bool entered_ = false;
    engine::ScopedRoutine steps_;
    engine::ScopedRoutine enter_;
    std::array<engine::ScopedRoutine, 6> stepRoutines_;
};

}  // namespace vandor::keyfall
