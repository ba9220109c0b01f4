#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/core/Scheduler.h"
#include "gameplay/board/GamePlayState.h"
#include "gameplay/board/GameScreenLayout.h"
#include "gameplay/board/TileSupply.h"
#include "gameplay/hud/RunHud.h"
#include "gameplay/ports/GameplayServices.h"
#include "gameplay/run/GameState.h"
#include "gameplay/run/RunEvent.h"
#include "records/LevelDataModel.h"
#include "records/SongTileData.h"
#include "records/TileData.h"

namespace vandor::keyfall {

class NoteSimple;
class NoteStart;

// The gameplay core of the game screen: the run's tiles, its speed and stars,
// where each tile goes on the board, the match state, and the per-frame step
// that hands the board to the in-game controller.
class KeyfallGamePlay {
  public:
    static constexpr int TILE_COLUMN = 4;
    static constexpr const char* kTimePlayInGameKey = "TimePlayInGame";
    static constexpr float kDefaultTickTolerance = GamePlayState::kDefaultTickTolerance;
    // The starting speeds, in tiles per second; the run keeps them in world units
    // (a tile is 480 board units, `scale` world units each).
    static constexpr float kDefaultBaseSpeedTiles = 0.75f;
    static constexpr float kDefaultMaxSpeedTiles = 3.0f;
    static constexpr float kDefaultSpeedAfterContinueTiles = 2.0f;

    // Builds the game screen's layout and puts it on the stage. `seed` drives
    // every random choice of the board (columns, diamonds, the start column).
    KeyfallGamePlay(engine::GameContext& context, GameplayServices services, std::uint32_t seed);
    ~KeyfallGamePlay();
    KeyfallGamePlay(const KeyfallGamePlay&) = delete;
    KeyfallGamePlay& operator=(const KeyfallGamePlay&) = delete;

    // --- Tiles of the song ---
    void Initialize(bool trialSkin);
    void SetLevelData(LevelDataModel level);
    // Adopts a packaged bundle when its song version is the level's.
    void SetTilesData(const SongTileData* bundle);
    // Cached tiles of the same version, or a generation over the next frames. A new request
    // (or an adopted bundle) stops a generation still running, which then reports nothing.
    void PrepareTileData(std::function<void(float)> onProgress, std::function<void()> onComplete,
                         std::function<void(const std::string&)> onError);
    const LevelDataModel& CachedLevelData() const { return state_.currentLevelData; }
    int GetTotalTitles() const { return state_.totalTilesToReach5Star; }
    bool IsPreparingTiles() const { return tileSupply_.IsPreparing(); }

    // --- Speed and stars ---
    float ConvertTilePerSec2Speed(float tilesPerSecond) const;
    void IncreaseGameSpeed(float startSpeed, float targetSpeed, float duration, float timeStep);
    void TryIncreaseSpeed();
    void TileFinished();
    int GetNumTileTillNextStar(int currentStar) const;
    bool CanContinue() const;
    void ContinueGame(bool afterPausing);
    void ShowRecordProgress(int stars);
    // Whether the tile about to be placed gets a diamond beside it.
    bool ShouldDropDiamond(const TileData& tile);

    // --- The board ---
    // The board and its hud are layers under every screen: they show only while the
    // game screen is open, so a finished run does not show through the menus.
    void ShowOnStage(bool shown);
    void ResetGame();
    void PrepareNewGame();
    void GenerateNextTile();
    bool IsLoadingStartTile() const { return loadingWait_.IsRunning(); }

    // --- The run ---
    void StartGame();
    void IncreaseAndShowScore(int score);
    void ProcessBonusTile(NoteSimple& tile);
    void ChangeStatusToGameOver();
    void ProcessGameOverEvent();
    void WinGame();
    void PauseGame();
    void StopAutoPlay();
    void SetAutoPlayUI();
    // The application went to the background (true) or came back (false).
    void OnApplicationPause(bool paused);
    // The per-frame step: touches first, then the board while the run moves.
    void Update();

    float GetSpeedRatio() const { return state_.speedRatio; }
    float GetCurrentSpeed() const { return state_.currentRunSpeed; }
    GameState CurrentGameStage() const { return state_.currentState; }

    engine::GameContext& Context() { return context_; }
    GameplayServices& Services() { return services_; }
    GameScreenLayout& Screen() { return layout_; }
    std::mt19937& Random() { return random_; }
    // Seeds the random choices again: a replayed run that followed others in its session.
    void ReseedRandom(std::uint32_t seed) { random_.seed(seed); }
    NoteStart& StartTile();

    RunEvent OnGameOver;
    RunEvent OnWinGame;

    // The run as it stands; only the component's own operations change it.
    const GamePlayState& State() const { return state_; }

    // Listen mode: the song plays itself. A hack auto play also counts the score.
    void StartListening() { state_.isListenThisSong = true; }
    void EnableHackAutoPlay() { state_.isHackAutoPlay = true; }

    // --- Setting up a moment of a run (tools and tests) ---
    void SetGameState(GameState state) { state_.currentState = state; }
    void SetBaseSpeed(float speed) { state_.baseRunSpeed = speed; }
    void SetMaxSpeed(float speed) { state_.maxRunSpeed = speed; }
    void SetSpeedAfterContinue(float speed) { state_.speedAfterContinue = speed; }
    void SetSpeedModifier(float modifier) { state_.speedModifier = modifier; }
    void SetCurrentSpeed(float speed) { state_.currentRunSpeed = speed; }
    void SetTargetSpeed(float speed) { state_.targetSpeed = speed; }
    // The hit areas of tiles placed from now on grow with this ratio.
    void SetSpeedRatio(float ratio) { state_.speedRatio = ratio; }
    void SetTilesPlaced(int placed) { state_.numTileGenerated = placed; }
    void SetTilesPlayed(int played) { state_.numTileConsumed = played; }
    void SetStars(int stars) { state_.currentNumStar = stars; }
    void SetContinuesUsed(int continues) { state_.numContinue = continues; }
    void SetDiamondsDropped(int dropped) { state_.diamondDropped = dropped; }
    void SetLastTileColumn(int column) { state_.lastGeneratedTileColumn = column; }

  private:
    engine::Routine SpeedRamp(float startSpeed, float target, float duration, float timeStep);
    engine::Routine ContinueAfterWait();
    engine::Routine StartTileLoadingWait();
    void ApplyStarRecords();
    void ApplyStartSpeed();
    void PlaceTile(TileData& tile);
    int RandomColumnAfter(int lastColumn);

    engine::GameContext& context_;
    GameplayServices services_;
    std::mt19937 random_;
    GameScreenLayout layout_;
    GamePlayState state_;
    RunHud hud_;
    TileSupply tileSupply_;
    engine::ScopedRoutine speedRamp_;
    engine::ScopedRoutine continueWait_;
    engine::ScopedRoutine loadingWait_;
    engine::UpdateId updateId_ = 0;
};

}  // namespace vandor::keyfall
