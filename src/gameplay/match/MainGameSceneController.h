#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Scheduler.h"
#include "engine/screens/SceneController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/match/MainGameLayout.h"
#include "gameplay/match/MatchServices.h"
#include "gameplay/match/UIState.h"
#include "gameplay/run/RunEvent.h"
#include "loading/LevelLoader.h"
#include "records/LevelDataModel.h"
#include "records/SongTileData.h"

namespace vandor::keyfall {

// The game screen (scene "MainGame"): turns the song in the per-play record into
// a run — the last run's tiles, the packaged bundle, or a download prepared into
// tiles — shows the loading and error states, starts each run and, when a run
// ends, opens the continue popup, the result screen or (after a skin trial) the
// home screen.
class MainGameSceneController : public engine::SceneController {
  public:
    static constexpr const char* kTimePlayInGameKey = KeyfallGamePlay::kTimePlayInGameKey;
    static constexpr float kHideDelay = 0.1f;
    static constexpr float kDownloadingDelay = 0.1f;
    static constexpr float kBundleDelay = 0.3f;

    MainGameSceneController(engine::GameContext& context, MatchServices services);
    ~MainGameSceneController() override;

    // The data of an opening: "replay", "continue" or "try_use_skin".
    void OnSet(const engine::SceneData& data);
    void LoadLevel();
    void StartNewGame();
    void OnSongDownloading(float progress);
    void OnSongDownloadError(const std::string& message);
    void OnSongParsed(bool isSucceed, const LevelDataModel* level);
    void OnGameOver();
    void OnWinGame();
    // Opens the result screen and adds the run's whole minutes to the play time.
    void EndGame();
    void ContinueGame(bool afterPause);
    void OnHomeButtonClicked();
    // Runs the loading again from the per-play record.
    void OnRetryButtonClicked();
    void RefreshUI(UIState state);

    UIState CurrentState() const { return currentState_; }
    // Why the song could not be made into a run (the last error state's cause).
    const std::string& Problem() const { return problem_; }
    bool TryUseSkin() const { return tryUseSkin_; }
    const LevelDataModel& LevelData() const { return levelData_; }
    KeyfallGamePlay& Gameplay() { return *gamelogic_; }
    const KeyfallGamePlay& Gameplay() const { return *gamelogic_; }
    LevelLoader& Loader() { return levelLoader_; }
    const MainGameLayout& Layout() const { return layout_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReceiveData(const engine::SceneData& data) override;

  private:
    engine::Routine C_StartGame();
    engine::Routine HideListToDisable();
    // The steps after the song's notes are known: sort, hand over, prepare the tiles.
    void PrepareLevel(const LevelDataModel& level);
    // The run object's trial flag is set once for its life: a visit of the other
    // kind gets a fresh one.
    void MatchRunObjectToVisit();
    bool CanReuseRun() const;
    void SubscribeHandlers();
    void UnsubscribeHandlers(bool keepDownloadError);
    void SetProgress(float value);
    std::optional<SongTileData> FindBundle(const std::string& storeID);

    MatchServices services_;
    UIState currentState_ = UIState::Initialized;
    LevelLoader levelLoader_;
    LevelDataModel levelData_;
    std::unique_ptr<KeyfallGamePlay> gamelogic_;
    MainGameLayout layout_;
    std::string command_;
    std::string problem_;
    // Real seconds since start-up at which the current run started.
    float startTime_ = 0.0f;
    bool tryUseSkin_ = false;
    // The run of this visit came from the last run's tiles, at activation.
    bool reusedAtActivation_ = false;
    // The life, the start event and the turn of this visit are taken once.
    bool visitCounted_ = false;
    std::optional<SongTileData> tileData_;

    LoaderEvent<bool, const LevelDataModel*>::HandlerId parsedHandler_ = 0;
    LoaderEvent<const std::string&>::HandlerId errorHandler_ = 0;
    LoaderEvent<float>::HandlerId progressHandler_ = 0;
    RunEvent::HandlerId gameOverHandler_ = 0;
    RunEvent::HandlerId winHandler_ = 0;
    engine::ScopedRoutine startGame_;
    engine::ScopedRoutine hideList_;
};

}  // namespace vandor::keyfall
