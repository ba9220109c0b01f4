#pragma once

#include <optional>

#include "engine/core/Scheduler.h"
#include "engine/screens/SceneController.h"
#include "screens/popups/FeedbackDataModel.h"
#include "screens/popups/FeedbackPopupLayout.h"

namespace vandor::keyfall {

// The feedback (song request) popup ("FeedbackPopup"): a message and an e-mail address. A
// submit with a message under eight characters or an address without an at sign and a dot
// only turns the matching field's hint red; a valid one confirms on the button and closes.
// The text goes nowhere else.
class FeedbackPopupController : public engine::SceneController {
  public:
    static constexpr std::size_t kMinMessageLength = 8;
    static constexpr std::size_t kMinEmailLength = 4;
    static constexpr engine::Color kErrorColor{0.93f, 0.25f, 0.25f, 1.0f};

    explicit FeedbackPopupController(engine::GameContext& context);

    void OnSubmitButtonClicked();
    bool ValidationMessage();
    void OnCloseButtonClicked();

    const FeedbackPopupLayout& Widgets() const { return layout_; }
    engine::InputField& Message() { return *layout_.txtMessage; }
    engine::InputField& Email() { return *layout_.txtEmail; }
    engine::Button& SubmitButton() { return *layout_.btnSubmit; }
    const std::optional<FeedbackDataModel>& Model() const { return model_; }
    bool IsClosing() const { return closing_.IsRunning(); }

    float waitBeforeDone = 1.0f;
    float waitBeforeClose = 0.25f;

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReceiveData(const engine::SceneData& data) override;

  private:
    void ShowHints();
    engine::Routine ClosingSequence();

    FeedbackPopupLayout layout_;
    std::optional<FeedbackDataModel> model_;
    engine::ScopedRoutine closing_;
};

}  // namespace vandor::keyfall
