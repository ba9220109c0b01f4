#include "core/navigation/MessageBoxPopupController.h"

#include <array>

#include "core/navigation/SceneManager.h"
#include "engine/scene/Stage.h"
#include "engine/screens/ScreenStack.h"
#include "engine/ui/UiSystem.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kHeight = engine::Stage::kCanvasHeight;
constexpr float kPanelWidth = 900.0f;
constexpr float kPanelHeight = 560.0f;
constexpr float kButtonWidth = 360.0f;
constexpr float kButtonHeight = 130.0f;
constexpr float kButtonGap = 60.0f;
constexpr float kButtonRowY = 70.0f;

void StyleButton(engine::Button& button, engine::Label& label, unsigned colour) {
    button.Sprite()->color = engine::Color::Rgb(colour);
    button.Sprite()->cornerRadius = 30.0f;
    button.SetSize({kButtonWidth, kButtonHeight});
    label.SetParent(&button);
    label.SetSize({kButtonWidth, kButtonHeight});
    label.Text()->fontSize = 46.0f;
    label.Text()->bold = true;
}

}  // namespace

MessageBoxPopupController::MessageBoxPopupController(engine::GameContext& context)
    : SceneController(context),
      btnYes_(context.Get<engine::UiSystem>(), "btnYes"),
      btnNo_(context.Get<engine::UiSystem>(), "btnNo") {}

void MessageBoxPopupController::OnCreate() {
    backdrop_.SetParent(&Root());
    backdrop_.SetSize({kWidth, kHeight});
    backdrop_.Sprite()->color = {0.0f, 0.0f, 0.0f, 0.6f};
    panel_.SetParent(&Root());
    panel_.SetSize({kPanelWidth, kPanelHeight});
    panel_.SetLocalPosition({(kWidth - kPanelWidth) / 2.0f, (kHeight - kPanelHeight) / 2.0f, 0.0f});
    panel_.Sprite()->color = engine::Color::Rgb(0x1E1E2C, 0.96f);
    panel_.Sprite()->cornerRadius = 40.0f;
    lbMessage_.SetParent(&panel_);
    lbMessage_.SetSize({kPanelWidth - 80.0f, 240.0f});
    lbMessage_.SetLocalPosition({40.0f, kPanelHeight - 290.0f, 0.0f});
    lbMessage_.Text()->fontSize = 52.0f;
    btnYes_.SetParent(&panel_);
    StyleButton(btnYes_, lbYes_, 0x3A7BD5);
    btnNo_.SetParent(&panel_);
    StyleButton(btnNo_, lbNo_, 0x5A5A6E);
    btnYes_.AddOnClick([this] { OnYesButtonClicked(); });
    btnNo_.AddOnClick([this] { OnNoButtonClicked(); });
    ArrangeButtons();
}

void MessageBoxPopupController::OnReceiveData(const engine::SceneData& data) {
    const auto* model = data.Get<MessageBoxDataModel>();
    model_ = model != nullptr ? std::optional<MessageBoxDataModel>(*model) : std::nullopt;
    RefreshUI();
}

void MessageBoxPopupController::RefreshUI() {
    if (!model_) {
        return;
    }
    if (!model_->message.empty()) {
        lbMessage_.SetText(model_->message);
    }
    lbYes_.SetText(model_->messageYes);
    lbNo_.SetText(model_->messageNo);
    btnYes_.SetActive(!model_->messageYes.empty());
    btnNo_.SetActive(!model_->messageNo.empty());
    ArrangeButtons();
}

void MessageBoxPopupController::ArrangeButtons() {
    std::array<engine::Button*, 2> row{};
    std::size_t shown = 0;
    for (engine::Button* button : {&btnYes_, &btnNo_}) {
        if (button->ActiveSelf()) {
            row[shown++] = button;
        }
    }
    if (shown == 0) {
        return;
    }
    const float rowWidth =
        static_cast<float>(shown) * kButtonWidth + static_cast<float>(shown - 1) * kButtonGap;
    float x = (kPanelWidth - rowWidth) / 2.0f;
    for (std::size_t i = 0; i < shown; ++i) {
        row[i]->SetLocalPosition({x, kButtonRowY, 0.0f});
        x += kButtonWidth + kButtonGap;
    }
}

void MessageBoxPopupController::OnYesButtonClicked() {
    Finish(model_ ? model_->OnYesButtonClicked : MessageBoxDataModel::Action{});
}

void MessageBoxPopupController::OnNoButtonClicked() {
    Finish(model_ ? model_->OnNoButtonClicked : MessageBoxDataModel::Action{});
}

void MessageBoxPopupController::Finish(const MessageBoxDataModel::Action& action) {
    // A copy: the action may open another box, which replaces the model.
    const MessageBoxDataModel::Action run = action;
    if (run) {
        run();
    }
    // An action that closed the box already (the exit confirmation's "keep playing")
    // must not close the screen under it as well.
    if (Stack().IsOpen(SceneName()) && Stack().TopScene() == SceneName()) {
        Context().Get<SceneManager>().CloseScene();
    }
}

}  // namespace vandor::keyfall
