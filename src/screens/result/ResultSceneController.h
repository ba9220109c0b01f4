#pragma once

#include <memory>
#include <string>

#include "core/Message.h"
#include "core/TypedMessage.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"
#include "engine/screens/SceneController.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "gameplay/ports/RewardedVideo.h"
#include "progression/ShowUnlockedSongs.h"
#include "records/SongDataModel.h"
#include "screens/home/SongItemView.h"
#include "screens/result/BannerAds.h"
#include "screens/result/ResultLayout.h"
#include "screens/result/ResultSettings.h"

namespace vandor::keyfall {

// The result screen ("ResultUI") after every finished run: the run's score (counted up)
// and stars, the new records and the diamonds a new best star count pays, a life back
// for a run that scored nothing, the songs the run opened, a suggested next song, and the
// way on: the same song again, the song list, home, a video for more diamonds, sharing.
class ResultSceneController : public engine::SceneController, public UnlockCheckHost {
  public:
    static constexpr int kMaxStars = 6;
    static constexpr float kScoreDelay = 0.5f;
    static constexpr float kScoreDuration = 1.0f;
    // The unlocked-songs popup waits for the score to count up.
    static constexpr float kUnlockDelay = 1.0f;
    static constexpr const char* kShareSubject =
        "Hey I am playing this awesome new game called {0},do give it try and enjoy";

    explicit ResultSceneController(engine::GameContext& context);
    ~ResultSceneController() override;

    // Each must outlive the screen; null: none (a video is never earned, no banner shows).
    void SetRewardedVideo(RewardedVideo* video);
    void SetBannerAds(BannerAds* ads);

    void DisplaySongResult();
    void NextSong();
    void OnSongItemClicked(const std::shared_ptr<SongDataModel>& song);
    void OnTryToBuySong(SongItemView& row);
    void Replay();
    void Menu();
    void Home();
    void ShowVideoReward();
    void OnAndroidTextSharingClick();
    void OnTotalDiamonChange(int totalDiamondReward);

    bool IsNavigatingAway() const override { return isNavigatingAway_; }
    void OnNewSongsUnlocked() override { hasNewSongsUnlocked_ = true; }
    bool FakeUnlockSong() const override;
    bool HasNewSongsUnlocked() const { return hasNewSongsUnlocked_; }

    int Score() const { return score_; }
    int Star() const { return star_; }
    int TotalDiamondReward() const { return totalDiamondReward_; }
    // The share texts: templates until the first share formats them.
    const std::string& Subject() const { return subject_; }
    const std::string& Body() const { return body_; }

    const engine::Label& ScoreLabel() const { return *layout_.lbScore; }
    const engine::Label& HighScoreLabel() const { return *layout_.lbHighScore; }
    const engine::Label& RewardAdsBonusLabel() const { return *layout_.lbRewardAdsBonus; }
    const engine::Label& TotalRewardLabel() const { return *layout_.lbTotalRewardEndGame; }
    const SongItemView& SongInfo() const { return *layout_.songInfo; }
    const engine::Widget& NextSongGO() const { return *layout_.nextSongGO; }
    SongItemView& NextSongItem() { return *layout_.nextSong; }
    engine::Button& ReplayButton() { return *layout_.btnReplay; }
    engine::Button& MenuButton() { return *layout_.btnMenu; }
    engine::Button& HomeButton() { return *layout_.btnHome; }
    engine::Button& VideoRewardButton() { return *layout_.btnVideoReward; }
    engine::Button& ShareButton() { return *layout_.btnShare; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnBack() override;

  private:
    // The run's best score (which may start the unlock check) and best stars, and the
    // diamonds a new best star count pays.
    void RecordResult(const SongDataModel& song);
    void PayStarReward();
    void CountScoreUp();
    void ShowTotalReward();
    void LogStarAchievements();
    void Subscribe();
    void Unsubscribe();
    engine::Routine ShareAndroidText();

    const ResultSettings& settings_;
    ResultLayout layout_;
    int score_ = 0;
    int star_ = 0;
    int totalDiamondReward_ = 0;
    bool isNavigatingAway_ = false;
    bool hasNewSongsUnlocked_ = false;
    bool subscribed_ = false;
    std::string subject_ = kShareSubject;
    // The store link with "{0}" for the package id.
    std::string body_;
    TypedMessage<MessageBusType::UserDataChanged> saveUserDataMessage_;
    TypedMessage<MessageBusType::GameDataChanged> gameDataChangedMessage_;
    NoRewardedVideo noVideo_;
    RewardedVideo* video_ = &noVideo_;
    NoBannerAds noBanner_;
    BannerAds* banner_ = &noBanner_;
    engine::EventToken nextSongSelected_ = engine::EventToken::None;
    engine::EventToken nextSongBuy_ = engine::EventToken::None;
    engine::TweenId scoreTween_ = engine::kNoTween;
    // A video's answer may come after the screen is gone.
    std::shared_ptr<ResultSceneController*> self_;
    engine::ScopedRoutine unlockCheck_;
    engine::ScopedRoutine share_;
};

}  // namespace vandor::keyfall
