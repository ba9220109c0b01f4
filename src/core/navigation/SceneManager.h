#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/navigation/MainMenuState.h"
#include "core/navigation/Scenes.h"
#include "engine/core/Event.h"
#include "engine/core/GameContext.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"
#include "engine/screens/SceneData.h"

namespace vandor::engine {
class ScreenStack;
}

namespace vandor::keyfall {

class FullScreenAds;
class MenuLayer;
class MidiPlayer;
class SceneAnalytics;

// The game's navigation service: every screen change, popup, close and loading
// cover goes through it to the screen stack, by scene name. It remembers the
// current and previous screen, warns screens of an animated change, sets the
// menu layer's bars for each screen, records openings for analytics, shows an
// advertisement when the result screen opens and decides when to ask for a rating.
class SceneManager : public engine::Singleton<SceneManager> {
  public:
    // Preference key: 1 once the rating request was shown on this installation.
    static constexpr const char* PLAYERPREF_SHOWRATING = "showRatingInGamePiano";
    // Result screens before the rating request when the configuration gives less than 1.
    static constexpr int defaultRatingCondition = 5;
    // Time the leaving screen gets for its animation.
    static constexpr float kSceneChangeDelay = 0.135f;
    // Time the board's song gets to start before the board opens.
    static constexpr float kMainGameDelay = 0.3f;
    // The result screen settles (and its advertisement shows) before the rating request.
    static constexpr float kRatingDelay = 1.5f;
    static constexpr float kLoadingOpacity = 0.6f;
    static constexpr float kLoadingDelay = 0.5f;

    using MenuStates = std::map<std::string, MainMenuState, std::less<>>;

    explicit SceneManager(engine::GameContext& context);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Fills the bars per screen, follows the stack's scene focus and reads
    // whether the rating request was shown. Once.
    void Initialize();
    // Called by the menu layer once it exists; it must outlive this manager.
    void RegisterMenu(MenuLayer& menu);
    // Optional services; null detaches. Each must outlive this manager.
    void SetAnalytics(SceneAnalytics* analytics) { analytics_ = analytics; }
    void SetAds(FullScreenAds* ads) { ads_ = ads; }

    // Opens a screen: the current one only switches the piano's chords; the
    // game board after its song is announced; any other after the leaving
    // screen's animation (playAnm, ignored while one is under way) or at once.
    void OpenScene(Scenes scene, engine::SceneData data = {}, bool playAnm = true);
    // Shows a popup above the current screen, which stays current.
    void OpenPopup(Scenes popup, engine::SceneData data = {});
    // Closes the topmost popup, else the current screen.
    void CloseScene();
    // Loads the persistent menu layer.
    void LoadMenu();
    // The blocking loading cover: shown after a short delay, until hidden.
    void SetLoadingVisible(bool isActive);
    // The home screen's back key: asks before quitting.
    void OpenExitConfirmation();
    void OnMenuHome() {}

    Scenes CurrentScene() const { return currentScene_; }
    Scenes BeforeScene() const { return beforeScene_; }
    const std::string& LastOpenSceneName() const { return lastOpenSceneName_; }
    bool CanChangeScene() const { return canChangeScene_; }
    bool IsMenuReady() const { return isMenuReady_; }
    bool IsRatingShown() const { return isShow_; }
    int CountingEndGame() const { return countingEndGame_; }
    // 0 until the first result screen needs it.
    int RatingCondition() const { return ratingCondition_; }
    const MenuStates& MenuStateByScene() const { return menuStateByScene_; }

    // Raised when an animated change to that screen begins.
    engine::Event<Scenes>& OnSceneChange() { return onSceneChange_; }

  private:
    engine::Routine IEOpenScene(Scenes scene, engine::SceneData data);
    engine::Routine IEOpenMainGame(engine::SceneData data);
    engine::Routine IEShowRating();
    // False, logged, for a scene the stack cannot open (no name, or not registered).
    bool CanOpen(Scenes scene) const;
    void OnProgressChangeScene(Scenes scene, const engine::SceneData& data);
    void OnSceneOpened(const std::string& sceneName);
    void SetupMainMenu(std::string_view sceneName);
    void CheckShowRatingInGame();
    void LogOpenScene(Scenes scene);
    void SetShouldPlay(bool value);

    engine::GameContext& context_;
    engine::ScreenStack& stack_;
    Scenes currentScene_ = Scenes::ScenesManager;
    Scenes beforeScene_ = Scenes::ScenesManager;
    MenuLayer* mainMenu_ = nullptr;
    bool isMenuReady_ = false;
    int countingEndGame_ = 0;
    int ratingCondition_ = 0;
    bool isShow_ = false;
    bool canChangeScene_ = true;
    engine::Event<Scenes> onSceneChange_;
    std::string lastOpenSceneName_;
    // Kept per manager rather than process-wide, so every game context has its own.
    MenuStates menuStateByScene_;
    SceneAnalytics* analytics_ = nullptr;
    FullScreenAds* ads_ = nullptr;
    engine::EventToken focusToken_ = engine::EventToken::None;
    engine::ScopedRoutine openScene_;
    engine::ScopedRoutine openMainGame_;
    // One per result screen still waiting to ask.
    std::vector<std::unique_ptr<engine::ScopedRoutine>> ratings_;
};

}  // namespace vandor::keyfall
