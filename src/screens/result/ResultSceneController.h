#pragma once

#include "engine/screens/SceneController.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "screens/home/SongItemView.h"

namespace vandor::keyfall {

// The result screen ("ResultUI") after a finished run: the song, the run's
// score (counted up) and stars as the run's tallies left them, and the way on:
// the same song again or the home screen.
class ResultSceneController : public engine::SceneController {
  public:
    static constexpr int kMaxStars = 6;
    static constexpr float kScoreDelay = 0.5f;
    static constexpr float kScoreDuration = 1.0f;

    explicit ResultSceneController(engine::GameContext& context);
    ~ResultSceneController() override;

    void DisplaySongResult();
    void Replay();
    void Home();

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
};

}  // namespace vandor::keyfall
