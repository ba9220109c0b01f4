#pragma once

#include <memory>
#include <optional>
#include <string>

#include "QuickPlayOptions.h"
#include "RunEndPanel.h"
#include "backends/desktop/DesktopHost.h"
#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "gameplay/ports/SkinSelection.h"
#include "gameplay/run/LocalPlayer.h"
#include "gameplay/run/Replay.h"
#include "gameplay/run/RunSession.h"
#include "records/SongTileData.h"

namespace vandor::keyfall::desktop {

// Quick play: one song on the board, again and again. Loads the piano and the
// song, starts a run once both are ready, turns the window's keys into the
// game's touches, pauses with the window, and shows the end-of-run panel
// (Space plays again). It stands in for the match flow and the game's screens.
class QuickPlayGame {
  public:
    enum class Phase { Loading, Playing, Paused, Ended, Failed };

    QuickPlayGame(backends::desktop::DesktopHost& host, const QuickPlayOptions& options);
    ~QuickPlayGame();
    QuickPlayGame(const QuickPlayGame&) = delete;
    QuickPlayGame& operator=(const QuickPlayGame&) = delete;

    Phase CurrentPhase() const { return phase_; }
    // The run plays itself and has started moving (what a benchmark measures).
    bool RunMoving() const;
    // Why the song could not be played (Failed).
    const std::string& Failure() const { return failure_; }
    bool QuitRequested() const { return quit_; }
    RunSession& Session() { return *session_; }

  private:
    void LoadSong();
    void OnSongReady(bool ok, const std::string& error);
    void Update();
    void StartRun();
    void ShowEnd();
    void ShowWaitingState();
    void PlayAgain();
    void OnKey(backends::desktop::KeyAction action);
    void OnBackground(bool background);
    void TapInterface();
    void ShowDiamonds();
    // Pauses or resumes the run; a recorded run keeps the frame it happened before.
    void PauseRun(bool paused);
    // Writes the run's replay when --record asked for one.
    void WriteReplay();

    backends::desktop::DesktopHost& host_;
    engine::GameContext& context_;
    QuickPlayOptions options_;
    NullAchievementLog achievements_;
    NullAnalyticsEvents analytics_;
    // The player's files, profile and best scores; the run reads its live configuration.
    LocalPlayer player_;
    FixedSkinSelection skins_;
    std::optional<SongTileData> bundle_;
    std::uint32_t sessionSeed_ = 0;
    std::unique_ptr<RunSession> session_;
    // What a replay of the current run needs besides its touches.
    Replay replay_;
    std::unique_ptr<StatusBanner> banner_;
    std::unique_ptr<RunEndPanel> panel_;
    // The player's diamonds beside the board's diamond icon.
    engine::Label diamondCount_;
    engine::UpdateId updateId_ = 0;
    engine::EventToken lifecycleToken_ = engine::EventToken::None;
    Phase phase_ = Phase::Loading;
    bool songReady_ = false;
    bool pausedByBack_ = false;
    bool quit_ = false;
    float loadingSince_ = 0.0f;
    std::string failure_;
};

}  // namespace vandor::keyfall::desktop
