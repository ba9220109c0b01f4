/*
 * Runs a form with a message and an email field, from checking the input to closing itself.
 * Default texts are set on creation, and a received model can replace the title, subtitle and
 * button text. A valid submit starts a timed routine that changes the button's text and then
 * closes the popup. Closing by hand or deactivating stops that routine, so it cannot close a scene
 * later on.
 */
#include "screens/popups/FeedbackPopupController.h"

#include "core/navigation/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"

namespace vandor::keyfall {

namespace {

const engine::Color kHintColor = engine::Color::Rgb(0x8a90a8);

}  // namespace

FeedbackPopupController::FeedbackPopupController(engine::GameContext& context)
    : SceneController(context) {}

void FeedbackPopupController::OnCreate() {
    layout_ = BuildFeedbackPopupLayout(Context().Get<engine::UiSystem>(), Root());
    const engine::Localization& texts = Context().Get<engine::Localization>();
    layout_.frame.lbTitle->SetText(texts.Get("pu_requestsong_title"));
    layout_.subTitle->SetText(texts.Get("pu_requestsong_subtitle"));
    layout_.lbMessage->SetText(texts.Get("pu_requestsong_message"));
    layout_.lbEmail->SetText(texts.Get("pu_requestsong_email"));
    layout_.lbSubmitButton->SetText(texts.Get("pu_requestsong_btn_send"));
    layout_.btnSubmit->AddOnClick([this] { OnSubmitButtonClicked(); });
    layout_.frame.btnClose->AddOnClick([this] { OnCloseButtonClicked(); });
    ShowHints();
}

// Restores both the text and the colour of the hints, as a failed check overwrites the two
// together.
void FeedbackPopupController::ShowHints() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    for (auto [field, key] : {std::pair{layout_.txtMessage.get(), "pu_requestsong_message_hint"},
                              std::pair{layout_.txtEmail.get(), "pu_requestsong_email_hint"}}) {
        field->Placeholder().SetText(texts.Get(key));
        field->Placeholder().Text()->color = kHintColor;
    }
}

void FeedbackPopupController::OnActivate() {
    SceneController::OnActivate();
    // A popup reused after a submit starts ready again.
    ShowHints();
    // ClosingSequence turns the button off and never turns it back on, so reuse depends on this
    // line.
    layout_.btnSubmit->SetInteractable(true);
}

void FeedbackPopupController::OnDeactivate() {
    closing_.Stop();
}

void FeedbackPopupController::OnReceiveData(const engine::SceneData& data) {
    // The type is tested before the data is read; with anything but a feedback model the popup
    // keeps the texts it has.
    const auto* model = data.Holds<FeedbackDataModel>() ? data.Get<FeedbackDataModel>() : nullptr;
    if (model == nullptr) {
        return;
    }
    model_ = *model;
    layout_.frame.lbTitle->SetText(model->title);
    layout_.subTitle->SetText(model->subtitle);
    layout_.lbSubmitButton->SetText(model->buttonLabel);
    // Only the message is emptied; an email address typed earlier stays in its field.
    layout_.txtMessage->SetText("");
    layout_.lbSubmitButton->SetActive(true);
}

void FeedbackPopupController::OnSubmitButtonClicked() {
    if (!ValidationMessage()) {
        return;
    }
    // The log gets the message's length in characters and not its text.
    const std::size_t length = engine::InputField::CountCharacters(layout_.txtMessage->GetText());
    engine::Log::Info("Feedback of {} characters taken", length);
    closing_.Start(Context().Routines(), ClosingSequence());
}

// Each field is checked even when the other has failed, so one tap on submit marks all the
// problems. A failed check replaces the placeholder and leaves the typed text alone.
bool FeedbackPopupController::ValidationMessage() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    bool valid = true;
    if (engine::InputField::CountCharacters(layout_.txtMessage->GetText()) < kMinMessageLength) {
        layout_.txtMessage->Placeholder().SetText(texts.Get("pu_requestsong_megss"));
        layout_.txtMessage->Placeholder().Text()->color = kErrorColor;
        valid = false;
    }
    const std::string& email = layout_.txtEmail->GetText();
    // The address needs the minimum length plus an at sign and a dot, wherever they stand.
    const bool emailLooksRight = engine::InputField::CountCharacters(email) >= kMinEmailLength &&
                                 email.find('@') != std::string::npos &&
                                 email.find('.') != std::string::npos;
    if (!emailLooksRight) {
        layout_.txtEmail->Placeholder().SetText(texts.Get("pu_requestsong_email_megss"));
        layout_.txtEmail->Placeholder().Text()->color = kErrorColor;
        valid = false;
    }
    return valid;
}

engine::Routine FeedbackPopupController::ClosingSequence() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    // Turned off before the first wait, so a second tap cannot start the sequence again while it
    // runs.
    layout_.btnSubmit->SetInteractable(false);
    layout_.lbSubmitButton->SetText(texts.Get("pu_requestsong_btn_submit"));
    // The routine is suspended here and may be stopped before it resumes; the reference to the
    // texts is kept across the wait, so the Localization object has to outlive it.
    co_await engine::WaitSeconds{waitBeforeDone};
    layout_.lbSubmitButton->SetText(texts.Get("pu_requestsong_btn_done"));
    co_await engine::WaitSeconds{waitBeforeClose};
    Context().Get<SceneManager>().CloseScene();
}

void FeedbackPopupController::OnCloseButtonClicked() {
    // Stopped first, or a pending sequence could go on to call CloseScene after the popup has
    // already been closed.
    closing_.Stop();
    Stack().Close();
}

}  // namespace vandor::keyfall
