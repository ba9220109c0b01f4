#pragma once

#include <string>

#include "engine/core/Scheduler.h"
#include "engine/screens/SceneController.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "progression/ShowUnlockedSongs.h"
#include "screens/home/SongItemView.h"

namespace vandor::keyfall {

// The result screen ("ResultUI") after a finished run: the song, the run's
// score (counted up) and stars as the run's tallies left them, and the way on:
// the same song again or the home screen.
class ResultSceneController : public engine::SceneController, public UnlockCheckHost {
  public:
    static constexpr int kMaxStars = 6;
    static constexpr float kScoreDelay = 0.5f;
    static constexpr float kScoreDuration = 1.0f;
    // The unlocked-songs popup waits for the score to count up.
    static constexpr float kUnlockDelay = 1.0f;

    explicit ResultSceneController(engine::GameContext& context);
    ~ResultSceneController() override;

    void DisplaySongResult();
    void Replay();
    void Home();

    bool IsNavigatingAway() const override { return isNavigatingAway_; }
    void OnNewSongsUnlocked() override { hasNewSongsUnlocked_ = true; }
    bool HasNewSongsUnlocked() const { return hasNewSongsUnlocked_; }

    int Score() const { return score_; }
    int Star() const { return star_; }
    const engine::Label& ScoreLabel() const { return lbScore_; }
    const SongItemView& SongInfo() const { return songInfo_; }
    engine::Button& ReplayButton() { return btnReplay_; }
    engine::Button& HomeButton() { return btnHome_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnBack() override;

  private:
    void Layout();
    // The run's best score and stars; a new best score looks for songs it opened.
    void RecordResult(const std::string& storeID);

    engine::Label lbTitle_{"lbTitle"};
    SongItemView songInfo_;
    engine::Label lbScore_{"lbScore"};
    engine::Button btnReplay_;
    engine::Label lbReplay_{"lbReplay"};
    engine::Button btnHome_;
    engine::Label lbHome_{"lbHome"};
    int score_ = 0;
    int star_ = 0;
    engine::TweenId scoreTween_ = engine::kNoTween;
    bool isNavigatingAway_ = false;
    bool hasNewSongsUnlocked_ = false;
    engine::ScopedRoutine unlockCheck_;
};

}  // namespace vandor::keyfall
