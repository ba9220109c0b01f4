#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/core/Scheduler.h"
#include "gameplay/board/GameScreenLayout.h"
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
    static constexpr float kDefaultTickTolerance = 0.125f;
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
    const LevelDataModel& CachedLevelData() const { return currentLevelData; }
    int GetTotalTitles() const { return totalTilesToReach5Star; }
    bool IsPreparingTiles() const { return generation_.IsRunning(); }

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

    float GetSpeedRatio() const { return speedRatio; }
    float GetCurrentSpeed() const { return currentRunSpeed; }
    GameState CurrentGameStage() const { return currentState; }

    engine::GameContext& Context() { return context_; }
    GameplayServices& Services() { return services_; }
    GameScreenLayout& Screen() { return layout_; }
    std::mt19937& Random() { return random_; }
    NoteStart& StartTile();

    RunEvent OnGameOver;
    RunEvent OnWinGame;

    // State of the run, readable (and settable with the screen's layout) by name.
    bool isHackAutoPlay = false;
    bool isFinishAllTiles = false;
    int normalTileHeightScreenRatio169 = 484;
    int tileRowHeight = 480;
    float tileLengthInUnit = 0.0f;
    int numTileGenerated = 0;
    int lastDualTileIndex = -1;
    int lastGeneratedTileColumn = 0;
    int numTileConsumed = 0;
    int ticksPerTile = 96;
    int denominator = 2;
    float tickTolerance = kDefaultTickTolerance;
    int minTickPerTile = 0;
    int maxTickPerTile = 0;
    float baseRunSpeed = 0.75f;
    float currentRunSpeed = 0.75f;
    float maxRunSpeed = 3.0f;
    float speedAfterContinue = 2.0f;
    float baseLocalRunSpeed = 0.0f;
    bool isIncreasingSpeed = false;
    float targetSpeed = 0.0f;
    float speedModifier = 1.0f;
    float speedRatio = 0.0f;
    std::vector<float> speedTableNotes;
    LevelDataModel currentLevelData;
    GameState currentState = GameState::Invalid;
    std::vector<TileData> listTilesData;
    std::array<int, 6> starRecords{};
    int currentNumStar = 0;
    int numContinue = 0;
    int diamondDropped = 0;
    bool isListenThisSong = false;
    float MINIMUM_TIME_DIFFERENT = 0.05f;
    bool isInit = false;
    int totalTilesToReach5Star = 0;
    bool tryUseSkin = false;
    int zz_rest_distance = 0;

  private:
    engine::Routine GenerateTiles(std::vector<NoteData> noteData,
                                  std::vector<NoteData> playbackData,
                                  std::function<void(float)> onProgress,
                                  std::function<void()> onComplete);
    engine::Routine SpeedRamp(float startSpeed, float target, float duration, float timeStep);
    engine::Routine ContinueAfterWait();
    engine::Routine StartTileLoadingWait();
    void ApplyStarRecords();
    void ApplyStartSpeed();
    void ShowScore(int total);
    void PlaceTile(TileData& tile);
    int RandomColumnAfter(int lastColumn);

    engine::GameContext& context_;
    GameplayServices services_;
    std::mt19937 random_;
    GameScreenLayout layout_;
    engine::ScopedRoutine generation_;
    engine::ScopedRoutine speedRamp_;
    engine::ScopedRoutine continueWait_;
    engine::ScopedRoutine loadingWait_;
    engine::UpdateId updateId_ = 0;
};

}  // namespace vandor::keyfall
