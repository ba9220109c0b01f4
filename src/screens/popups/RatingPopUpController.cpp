/*
 * Runs a star rating that ends in the store page or in a feedback form. Choosing a star starts a
 * timer that closes the popup, going through the store for four stars or more; the rate button
 * does the same at once, or opens the feedback options for a lower rating. Three named visual
 * states switch the widgets between rating, feedback and thanks. Ticking options fades the send
 * button in or out, and sending shows the thanks and closes after a delay. The timers are scoped
 * routines stopped on deactivation.
 */
#include "screens/popups/RatingPopUpController.h"

#include <string>

#include "core/navigation/SceneManager.h"
#include "engine/text/Localization.h"
#include "screens/popups/StorePage.h"

namespace vandor::keyfall {

RatingPopUpController::RatingPopUpController(engine::GameContext& context)
    : SceneController(context) {}

// The fade refers to the send button, which the layout owns, so it must end before the members are
// destroyed.
RatingPopUpController::~RatingPopUpController() {
    if (auto* tweens = Context().Find<engine::TweenManager>()) {
        tweens->Kill(sendFade_);
    }
}

void RatingPopUpController::OnCreate() {
    layout_ = BuildRatingPopUpLayout(Context(), Root());
    // The state callbacks below hold this reference; it stays valid because it names a member, not
    // a local.
    RatingPopUpLayout& l = layout_;
    // The starting state: a low panel with the rate button, and the send button hidden at zero
    // alpha so that its first appearance can fade in. Interactivity is restored because the thanks
    // state switches it off.
    showFeedbackOption_.Add("EnableBtnSend", [&l] {
        l.feedbackOptions->SetActive(false);
        l.lbThanks->SetActive(false);
        l.btnRate->SetActive(true);
        l.btnSendRating->SetActive(false);
        l.btnSendRating->SetAlpha(0.0f);
        l.btnSendRating->SetInteractable(true);
        SetRatingPanelHeight(l, false);
    });
    // The feedback state, reached through PlayDefault: the panel grows to make room for the
    // options that replace the rate button.
    showFeedbackOption_.SetDefault([&l] {
        SetRatingPanelHeight(l, true);
        l.btnRate->SetActive(false);
        l.feedbackOptions->SetActive(true);
    });
    showFeedbackOption_.Add("WaitForPushToParseAnm", [&l] {
        l.feedbackOptions->SetActive(false);
        l.lbThanks->SetActive(true);
        // Blocks a second tap while the button is still fading out.
        l.btnSendRating->SetInteractable(false);
    });
    showFeedbackOption_.Play("EnableBtnSend");
    l.btnRate->AddOnClick([this] { RatingClick(); });
    l.frame.btnClose->AddOnClick([this] { CloseScene(); });
    l.btnSendRating->AddOnClick([this] { SendFeedbackClick(); });
    ShowTexts();
}

void RatingPopUpController::ShowTexts() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    layout_.frame.lbTitle->SetText(texts.Get("pu_rate_title"));
    layout_.lbSubtitle->SetText(texts.Get("pu_rate_subtitle"));
    layout_.lbRate->SetText(texts.Get("pu_rate_btn_rate"));
    layout_.lbFeedbackTitle->SetText(texts.Get("pu_rate_feedback_title"));
    layout_.lbSendRating->SetText(texts.Get("pu_rate_btn_send"));
    layout_.lbThanks->SetText(texts.Get("pu_rate_thanks"));
    for (std::size_t i = 0; i < layout_.listRatingOption.size(); ++i) {
        // Text keys count from 1, so the option at index 0 uses pu_rate_option1.
        layout_.listRatingOption[i]->SetTextOption("pu_rate_option" + std::to_string(i + 1));
        if (engine::InputField* field = layout_.listRatingOption[i]->InputText()) {
            field->Placeholder().SetText(texts.Get("pu_rate_option_comment"));
        }
    }
}

void RatingPopUpController::OnActivate() {
    SceneController::OnActivate();
    // Texts are fetched again on each activation, so they follow the localization in force at that
    // time.
    ShowTexts();
    for (const auto& option : layout_.listRatingOption) {
        option->SetChecked(false);
        if (engine::InputField* field = option->InputText()) {
            field->SetText("");
        }
    }
    // Clears the stars and their label without starting the close timer.
    Rating(0);
}

void RatingPopUpController::OnDeactivate() {
    // Closed by other means (the back key): the timers must not close what lies under it.
    closeTimer_.Stop();
    closeAfterSend_.Stop();
    sendButtonUpdate_.Stop();
    // The stopped routine can no longer clear this flag itself; left set, it would make
    // OnFeedbackOptionChanged ignore every later tick.
    isProcessingShowHideButton_ = false;
}

void RatingPopUpController::OnSetup() {
    showFeedbackOption_.Play("EnableBtnSend");
    for (std::size_t i = 0; i < layout_.rateItem.size(); ++i) {
        RateItemView& star = *layout_.rateItem[i];
        // The numbers must run from 1 in display order, since Rating lights stars by comparing
        // them with the chosen rating.
        star.index = static_cast<int>(i) + 1;
        star.onStarClick = [this](int index) { OnStarClick(index); };
    }
    for (const auto& option : layout_.listRatingOption) {
        option->OnCheckedValueChanged = [this](bool) { OnFeedbackOptionChanged(); };
    }
}

void RatingPopUpController::OnStarClick(int index) {
    // Tapping the star already chosen does not start the close timer again.
    if (index != currentRate_) {
        Rating(index);
    }
}

void RatingPopUpController::Rating(int rateNum) {
    for (const auto& star : layout_.rateItem) {
        // A rating of 3 lights stars 1, 2 and 3; a rating of 0 lights none.
        star->SetLit(star->index <= rateNum);
    }
    currentRate_ = rateNum;
    if (rateNum < 1) {
        layout_.starLabel->SetText("");
        return;
    }
    closeTimer_.Start(Context().Routines(), CloseTimer());
    layout_.starLabel->SetText(
        Context().Get<engine::Localization>().Get("pu_rate_star" + std::to_string(rateNum)));
}

engine::Routine RatingPopUpController::CloseTimer() {
    co_await engine::WaitSeconds{kCloseDelay};
    // The rating is read after the wait, so the decision uses the value current at that moment.
    if (currentRate_ >= 4) {
        OpenStorePage();
    }
    CloseScene();
}

// Acts on the rating without waiting for the timer. Fewer than four stars, including none chosen
// yet, lead to the feedback options.
void RatingPopUpController::RatingClick() {
    if (currentRate_ >= 4) {
        // Stopped first, so the timer cannot open the store a second time.
        closeTimer_.Stop();
        OpenStorePage();
        CloseScene();
        return;
    }
    // The player is giving feedback: the popup stays until it is sent or closed.
    closeTimer_.Stop();
    showFeedbackOption_.PlayDefault();
}

void RatingPopUpController::OpenStorePage() {
    linkGame_ = StorePage::Open(Context());
}

// Several boxes changing in the same frame, as when activation unticks them, lead to one update,
// because the routine reads the boxes a frame later.
void RatingPopUpController::OnFeedbackOptionChanged() {
    if (isProcessingShowHideButton_) {
        return;
    }
    isProcessingShowHideButton_ = true;
    sendButtonUpdate_.Start(Context().Routines(), ShowHideSendButton());
}

bool RatingPopUpController::AnyOptionChecked() {
    for (const auto& option : layout_.listRatingOption) {
        if (option->IsChecked()) {
            return true;
        }
    }
    return false;
}

engine::Routine RatingPopUpController::ShowHideSendButton() {
    co_await engine::NextFrame{};
    const bool ticked = AnyOptionChecked();
    engine::TweenManager& tweens = Context().Get<engine::TweenManager>();
    tweens.Kill(sendFade_);
    engine::TweenSpec spec;
    spec.duration = kSendFadeDuration;
    // The button has to be active before it fades in; for a fade out it stays active until the
    // wait below has passed.
    if (ticked) {
        layout_.btnSendRating->SetActive(true);
    }
    sendFade_ = tweens.FadeAlpha(*layout_.btnSendRating, ticked ? 1.0f : 0.0f, spec);
    // Waits as long as the fade lasts, so an unticked form hides its button only once it is
    // transparent.
    co_await engine::WaitSeconds{kSendFadeDuration};
    layout_.btnSendRating->SetActive(ticked);
    co_await engine::NextFrame{};
    isProcessingShowHideButton_ = false;
}

void RatingPopUpController::SendFeedbackClick() {
    showFeedbackOption_.Play("WaitForPushToParseAnm");
    engine::TweenManager& tweens = Context().Get<engine::TweenManager>();
    // Ends a fade started by ticking, so that two tweens do not pull the alpha in different
    // directions.
    tweens.Kill(sendFade_);
    engine::TweenSpec spec;
    spec.duration = kSendFadeDuration;
    engine::Button* send = layout_.btnSendRating.get();
    sendFade_ = tweens.FadeAlpha(*send, 0.0f, spec, [send] { send->SetActive(false); });
    closeAfterSend_.Start(Context().Routines(), CloseAfterSend());
}

engine::Routine RatingPopUpController::CloseAfterSend() {
    co_await engine::WaitSeconds{kCloseAfterSend};
    CloseScene();
}

// The common way out for the close button, both timers and the rate button. Stopping the timers
// first keeps a pending one from asking the scene manager to close again.
void RatingPopUpController::CloseScene() {
    closeTimer_.Stop();
    closeAfterSend_.Stop();
    Context().Get<SceneManager>().CloseScene();
}

}  // namespace vandor::keyfall
