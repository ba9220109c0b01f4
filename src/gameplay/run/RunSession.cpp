/*
 * Drives one song's runs on the board and keeps their outcome and timing. LoadBundle or LoadLevel
 * supplies the song and sets ready_, which StartRun requires. From then on the per-frame Watch
 * notes when play begins, and the gameplay's game-over and win events set outcome_. A game over
 * may stop at ContinueOffered, which Continue or EndRun then settles. Result can be read at any
 * point.
 */
#include "gameplay/run/RunSession.h"

#include "engine/core/Log.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/rules/SongPlayability.h"
#include "gameplay/run/Counter.h"
#include "loading/StartOrder.h"

namespace vandor::keyfall {

RunSession::RunSession(engine::GameContext& context, GameplayServices services, std::uint32_t seed)
    : context_(context),
      gameplay_(std::make_unique<KeyfallGamePlay>(context, std::move(services), seed)) {
    gameOverHandler_ = gameplay_->OnGameOver.Subscribe([this] { OnGameOver(); });
    winHandler_ = gameplay_->OnWinGame.Subscribe([this] { OnWinGame(); });
    watchId_ = context_.AddUpdate([this] { Watch(); });
}

// The update and both handlers hold `this`, so they are removed here, while gameplay_ still
// exists.
RunSession::~RunSession() {
    context_.RemoveUpdate(watchId_);
    gameplay_->OnGameOver.Unsubscribe(gameOverHandler_);
    gameplay_->OnWinGame.Unsubscribe(winHandler_);
}

InGameUIController& RunSession::Board() {
    return context_.Get<InGameUIController>();
}

bool RunSession::Refuse(const std::string& reason, std::string* error) {
    engine::Log::Warning("Song cannot be played: {}", reason);
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

// The bundle is checked before anything changes, so a refused one leaves the song loaded earlier,
// and ready_, as they were.
bool RunSession::LoadBundle(const SongTileData& bundle, std::string* error) {
    if (auto problem = WhyBundleUnplayable(bundle); !problem.empty()) {
        return Refuse(problem, error);
    }
    LevelDataModel level;
    level.songData = bundle.songDataModel;
    level.BPM = bundle.BPM;
    level.tickPerQuarterNote = bundle.tickPerQuarterNote;
    level.denominator = bundle.denominator;
    gameplay_->Initialize(false);
    gameplay_->SetLevelData(std::move(level));
    gameplay_->SetTilesData(&bundle);
    ready_ = true;
    return true;
}

void RunSession::LoadLevel(LevelDataModel level,
                           std::function<void(bool ok, const std::string& error)> onReady) {
    // Dropped at once, unlike in LoadBundle: until the tiles arrive, and after a failure, StartRun
    // refuses to run.
    ready_ = false;
    std::string problem = level.songData == nullptr
                              ? std::string("the level has no song record")
                              : CheckTempo(*level.songData, level.BPM, level.tickPerQuarterNote);
    if (!problem.empty()) {
        Refuse(problem, nullptr);
        if (onReady) {
            onReady(false, problem);
        }
        return;
    }
    // Has to come before the level is moved away below.
    SortTracksByStart(level);
    gameplay_->Initialize(false);
    gameplay_->SetLevelData(std::move(level));
    // Both callbacks below need the one onReady, so they share it; it may be empty, hence the test
    // before each call.
    auto ready =
        std::make_shared<std::function<void(bool, const std::string&)>>(std::move(onReady));
    // The success callback uses `this`, so the session has to outlive the preparation.
    gameplay_->PrepareTileData(
        nullptr,
        [this, ready] {
            // Preparation can succeed and still yield no tiles, which counts as a failure here.
            if (gameplay_->State().listTilesData.empty()) {
                Refuse("the song has no tiles", nullptr);
                if (*ready) {
                    (*ready)(false, "the song has no tiles");
                }
                return;
            }
            ready_ = true;
            if (*ready) {
                (*ready)(true, {});
            }
        },
        [ready](const std::string& message) {
            engine::Log::Error("Error trying to parse song data: " + message);
            if (*ready) {
                (*ready)(false, message);
            }
        });
}

void RunSession::StartRun() {
    if (!ready_) {
        engine::Log::Warning("A run was asked for before the song's tiles were ready");
        return;
    }
    gameplay_->PrepareNewGame();
    // Set after the preparation; the handlers that end a run clear it again.
    Board().gameStarted = true;
    outcome_ = RunOutcome::Running;
    started_ = false;
    startedAt_ = 0.0f;
    endedAt_ = 0.0f;
}

void RunSession::StartListenRun() {
    StartRun();
    // StartRun reports nothing back, so ready_ is tested again to keep a refused run from playing
    // itself.
    if (ready_) {
        Board().PlayAutoGame();
    }
}

// Records the start once per run: after StartRun the stage has to reach Playing or AutoPlay, and
// later frames return early.
void RunSession::Watch() {
    if (outcome_ != RunOutcome::Running || started_) {
        return;
    }
    const GameState state = gameplay_->CurrentGameStage();
    if (state == GameState::Playing || state == GameState::AutoPlay) {
        started_ = true;
        // The start tap was handled in this frame's input, before this watch.
        startedAt_ = context_.Clock().Time();
    }
}

void RunSession::OnGameOver() {
    // Taken before the offer is decided, so a run that waits for an answer already has its end
    // time.
    endedAt_ = context_.Clock().Time();
    // While the offer stands gameStarted stays true, because the run may go on; EndRun clears it
    // if it does not.
    if (continuesOffered_ && !gameplay_->State().isListenThisSong && gameplay_->CanContinue()) {
        outcome_ = RunOutcome::ContinueOffered;
        return;
    }
    Board().gameStarted = false;
    outcome_ = RunOutcome::GameOver;
}

void RunSession::OnWinGame() {
    endedAt_ = context_.Clock().Time();
    Board().gameStarted = false;
    outcome_ = RunOutcome::Won;
}

// started_ and startedAt_ are kept, so the wait for the answer counts once the run goes on:
// started at 10, over at 40, continued at 55 and won at 70 gives 60 seconds.
bool RunSession::Continue() {
    if (outcome_ != RunOutcome::ContinueOffered) {
        return false;
    }
    gameplay_->ContinueGame(false);
    outcome_ = RunOutcome::Running;
    return true;
}

// Turns the offer down. endedAt_ stays at the moment of the game over, so the wait is not counted
// here.
void RunSession::EndRun() {
    if (outcome_ != RunOutcome::ContinueOffered) {
        return;
    }
    Board().gameStarted = false;
    outcome_ = RunOutcome::GameOver;
}

RunResult RunSession::Result() const {
    RunResult result;
    result.outcome = outcome_;
    auto& counter = context_.Get<Counter>();
    result.score = counter.GetQuantity(Counter::KeyScore);
    result.stars = counter.GetQuantity(Counter::KeyStar);
    result.tilesPlayed = gameplay_->State().numTileConsumed;
    result.continuesUsed = gameplay_->State().numContinue;
    result.finalSpeed = gameplay_->State().currentRunSpeed;
    // A run still waiting for its first tap keeps the default seconds. One in progress is measured
    // up to now, an ended or offered one up to endedAt_.
    if (started_) {
        const bool ended = outcome_ == RunOutcome::Won || outcome_ == RunOutcome::GameOver ||
                           outcome_ == RunOutcome::ContinueOffered;
        result.seconds = (ended ? endedAt_ : context_.Clock().Time()) - startedAt_;
    }
    return result;
}

}  // namespace vandor::keyfall
