#pragma once

#include <memory>
#include <optional>
#include <string>

#include "QuickPlayOptions.h"
#include "RunEndPanel.h"
#include "backends/desktop/DesktopHost.h"
#include "data/GameConfigModel.h"
#include "gameplay/match/MatchVisit.h"
#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "gameplay/ports/RewardedVideo.h"
#include "gameplay/ports/SkinSelection.h"
#include "gameplay/run/LocalPlayer.h"
#include "gameplay/run/Replay.h"

namespace vandor::keyfall::desktop {

// Quick play: one song on the board, again and again, through the game screen's
// match flow. Puts the song in the per-play record, lets the run begin once the
// piano is loaded too, turns the window's keys into the game's touches, pauses
// with the window, and shows the end-of-run panel (Space plays again) where the
// game would open its result screen.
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

  private:
    // The visit of the song; none, with the failure shown, when it cannot be read.
    std::unique_ptr<MatchVisit> LoadSong();
    MatchServices Services();
    void LoadTexts();
    void Fail(const std::string& error);
    void HideTitleCard(KeyfallGamePlay& gameplay);
    void Update();
    void WhileLoading();
    // The first time the game screen exists: the count beside its diamond icon.
    void OnGameScreenMade(KeyfallGamePlay& gameplay);
    // Before each run: its own seed, and the board keeps the touches for the replay.
    void PrepareRunRecord();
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
    NoRewardedVideo video_;
    // Quick play offers no continue: a lost run ends, as when the simulator takes none.
    GameConfigModel runConfig_;
    std::uint32_t sessionSeed_ = 0;
    std::unique_ptr<MatchVisit> visit_;
    // What a replay of the current run needs besides its touches.
    Replay replay_;
    std::unique_ptr<StatusBanner> banner_;
    std::unique_ptr<RunEndPanel> panel_;
    // The player's diamonds beside the board's diamond icon.
    engine::Label diamondCount_;
    engine::UpdateId updateId_ = 0;
    engine::EventToken lifecycleToken_ = engine::EventToken::None;
    Phase phase_ = Phase::Loading;
    bool screenMade_ = false;
    // The run's seed went to the board; the next run takes a new one.
    bool runSeeded_ = false;
    bool pausedByBack_ = false;
    bool quit_ = false;
    float loadingSince_ = 0.0f;
    // Game time of the start tap and of the run's end.
    std::optional<float> startedAt_;
    float endedAt_ = 0.0f;
    std::string failure_;
};

}  // namespace vandor::keyfall::desktop
