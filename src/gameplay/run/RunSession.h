#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameContext.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/ports/GameplayServices.h"
#include "records/LevelDataModel.h"
#include "records/SongTileData.h"

namespace vandor::keyfall {

class InGameUIController;

enum class RunOutcome {
    Idle,             // nothing started yet
    Running,          // the board is up (waiting for the start tap, or playing)
    ContinueOffered,  // lost, and a continue may be taken
    Won,
    GameOver,
};

// What a finished (or running) run has reached.
struct RunResult {
    RunOutcome outcome = RunOutcome::Idle;
    int score = 0;
    int stars = 0;
    int tilesPlayed = 0;
    int continuesUsed = 0;
    // Game time from the start tap to the end of the run.
    float seconds = 0.0f;
    float finalSpeed = 0.0f;
};

// A run of one song without the screens around it: loads the tiles, prepares
// each run, listens for its end and starts it again. The simulator and the
// desktop game drive the board through it until the full match flow exists.
class RunSession {
  public:
    RunSession(engine::GameContext& context, GameplayServices services, std::uint32_t seed);
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Adopts a packaged tile bundle (all five fields set). False, with the
    // reason logged and in `error`, when the bundle cannot drive a run.
    bool LoadBundle(const SongTileData& bundle, std::string* error = nullptr);
    // A level straight from its song file: both tracks are sorted by start
    // time, then its tiles are made over the next frames (or read from the tile
    // cache). `onReady` is called once with the outcome.
    void LoadLevel(LevelDataModel level,
                   std::function<void(bool ok, const std::string& error)> onReady);
    bool IsReady() const { return ready_; }

    // Prepares a run: the board, its first tiles and the start tile. Call it
    // again (not from inside an end-of-run notification) to play again.
    void StartRun();
    void PlayAgain() { StartRun(); }
    // A listen-mode run: the song plays itself.
    void StartListenRun();

    // Whether a lost run offers a continue (off: the run just ends).
    void SetContinuesOffered(bool offered) { continuesOffered_ = offered; }
    // Takes the offered continue; the run resumes at the next tap.
    bool Continue();
    // Declines the offered continue.
    void EndRun();

    RunOutcome Outcome() const { return outcome_; }
    RunResult Result() const;
    KeyfallGamePlay& Gameplay() { return *gameplay_; }
    const KeyfallGamePlay& Gameplay() const { return *gameplay_; }
    InGameUIController& Board();

  private:
    bool Refuse(const std::string& reason, std::string* error);
    void OnGameOver();
    void OnWinGame();
    void Watch();

    engine::GameContext& context_;
    std::unique_ptr<KeyfallGamePlay> gameplay_;
    RunEvent::HandlerId gameOverHandler_ = 0;
    RunEvent::HandlerId winHandler_ = 0;
    engine::UpdateId watchId_ = 0;
    RunOutcome outcome_ = RunOutcome::Idle;
    bool ready_ = false;
    bool continuesOffered_ = false;
    bool started_ = false;
    float startedAt_ = 0.0f;
    float endedAt_ = 0.0f;
};

}  // namespace vandor::keyfall
