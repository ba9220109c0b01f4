#pragma once

#include <string>

#include "engine/core/Scheduler.h"
#include "engine/screens/SceneController.h"
#include "engine/tween/TweenManager.h"
#include "screens/popups/ClipPlayer.h"
#include "screens/popups/RatingPopUpLayout.h"

namespace vandor::keyfall {

// The rating popup ("RatePopUp"). A star tap lights the stars up to it and restarts a
// one-second close timer: when it fires, four or five stars open the game's store page
// before the popup closes, fewer only close it. The rate button opens the store page for
// four or five stars, else reveals the feedback answers (and keeps the popup open until
// the player sends or closes); the send button shows while an answer is ticked.
class RatingPopUpController : public engine::SceneController {
  public:
    static constexpr float kCloseDelay = 1.0f;
    static constexpr float kSendFadeDuration = 0.25f;
    static constexpr float kCloseAfterSend = 1.5f;

    explicit RatingPopUpController(engine::GameContext& context);
    ~RatingPopUpController() override;

    void OnStarClick(int index);
    void Rating(int rateNum);
    void RatingClick();
    void OnFeedbackOptionChanged();
    void SendFeedbackClick();
    void CloseScene();

    int CurrentRate() const { return currentRate_; }
    const std::string& LinkGame() const { return linkGame_; }
    const RatingPopUpLayout& Widgets() const { return layout_; }
    RateItemView& Star(int index) { return *layout_.rateItem[static_cast<std::size_t>(index - 1)]; }
    RatingOptionFeedbackItem& Option(std::size_t i) { return *layout_.listRatingOption[i]; }
    engine::Button& SendButton() { return *layout_.btnSendRating; }
    const ClipPlayer& FeedbackAnimation() const { return showFeedbackOption_; }
    bool IsCloseTimerRunning() const { return closeTimer_.IsRunning(); }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnSetup() override;

  private:
    void ShowTexts();
    void OpenStorePage();
    bool AnyOptionChecked();
    engine::Routine CloseTimer();
    engine::Routine ShowHideSendButton();
    engine::Routine CloseAfterSend();

    RatingPopUpLayout layout_;
    ClipPlayer showFeedbackOption_;
    int currentRate_ = 0;
    std::string linkGame_;
    bool isProcessingShowHideButton_ = false;
    engine::TweenId sendFade_ = engine::kNoTween;
    engine::ScopedRoutine closeTimer_;
    engine::ScopedRoutine sendButtonUpdate_;
    engine::ScopedRoutine closeAfterSend_;
};

}  // namespace vandor::keyfall
