/*
 * Shows a MessageBoxDataModel and runs the action of the tapped button. OnCreate builds the
 * widgets and connects the clicks once; OnReceiveData then stores a copy of the model, and
 * RefreshUI writes it into labels and button visibility. Click handlers look up their action in
 * model_ at tap time, so the same widgets serve one box after another. All taps end in Finish,
 * which runs the action and then closes the box if it is still on top.
 */
#include "core/navigation/MessageBoxPopupController.h"

#include <string>

#include "core/navigation/SceneManager.h"
#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"

namespace vandor::keyfall {

MessageBoxPopupController::MessageBoxPopupController(engine::GameContext& context)
    : SceneController(context) {}

void MessageBoxPopupController::OnCreate() {
    layout_ = BuildMessageBoxLayout(Context().Get<engine::UiSystem>(), Root());
    YesButton().AddOnClick([this] { OnYesButtonClicked(); });
    NoButton().AddOnClick([this] { OnNoButtonClicked(); });
    // What a box opened without data shows.
    const engine::Localization& texts = Context().Get<engine::Localization>();
    layout_.buttons[0].label->SetText(texts.Get("pu_msgbox_btn_ok"));
    layout_.buttons[1].label->SetText(texts.Get("pu_msgbox_btn_cancel"));
    rows_ = ArrangeButtonRows(layout_);
}

void MessageBoxPopupController::OnReceiveData(const engine::SceneData& data) {
    const auto* model = data.Get<MessageBoxDataModel>();
    // Without a model, RefreshUI leaves the widgets alone and a tap merely closes the box.
    model_ = model != nullptr ? std::optional<MessageBoxDataModel>(*model) : std::nullopt;
    RefreshUI();
}

void MessageBoxPopupController::RefreshUI() {
    if (!model_) {
        return;
    }
    if (!model_->message.empty()) {
        layout_.lbMessage->SetText(model_->message);
    }
    ShowButton(0, model_->messageYes);
    ShowButton(1, model_->messageNo);
    const std::size_t more = model_->moreButtons.size();
    // Buttons are added but never removed, so only the missing ones are made: three further
    // buttons bring the total to 5, and a later box with one reuses them.
    while (layout_.buttons.size() < 2 + more) {
        const std::size_t i = layout_.buttons.size();
        AddMessageBoxButton(Context().Get<engine::UiSystem>(), layout_,
                            "btnMore" + std::to_string(i - 2));
        // Reads the action of the box shown when it is tapped.
        ButtonAt(i).AddOnClick([this, i] {
            // The button can outlast the list it was made for, so the index is checked against the
            // current model.
            Finish(model_ && i - 2 < model_->moreButtons.size() ? model_->moreButtons[i - 2].onClick
                                                                : MessageBoxDataModel::Action{});
        });
    }
    // Runs over all further buttons, so those left from a larger box get an empty label and
    // disappear.
    for (std::size_t i = 2; i < layout_.buttons.size(); ++i) {
        ShowButton(i, i - 2 < more ? model_->moreButtons[i - 2].label : std::string());
    }
    // Has to follow the ShowButton calls, as the rows are built from the active flags they set.
    rows_ = ArrangeButtonRows(layout_);
}

void MessageBoxPopupController::ShowButton(std::size_t i, const std::string& label) {
    layout_.buttons[i].label->SetText(label);
    layout_.buttons[i].button->SetActive(!label.empty());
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
    // Calling an empty std::function would throw; a button without an action just closes the box.
    if (run) {
        run();
    }
    // An action that closed the box already (the exit confirmation's "keep playing")
    // must not close the screen under it as well.
    if (Stack().IsOpen(SceneName()) && Stack().TopScene() == SceneName()) {
        // Also skipped when the action put a different scene on top, since CloseScene would close
        // that one instead.
        Context().Get<SceneManager>().CloseScene();
    }
}

}  // namespace vandor::keyfall
