#pragma once

#include <optional>

#include "core/navigation/MessageBoxDataModel.h"
#include "engine/screens/SceneController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The generic message box (scene "MessageBoxPopup"): a text over up to two buttons,
// each shown only with a label and laid out in one centred row. A button runs its
// action, then the box closes. The navigation's exit confirmation is one.
class MessageBoxPopupController : public engine::SceneController {
  public:
    explicit MessageBoxPopupController(engine::GameContext& context);

    const engine::Label& Message() const { return lbMessage_; }
    engine::Button& YesButton() { return btnYes_; }
    engine::Button& NoButton() { return btnNo_; }

    void OnYesButtonClicked();
    void OnNoButtonClicked();

  protected:
    void OnCreate() override;
    void OnReceiveData(const engine::SceneData& data) override;

  private:
    void RefreshUI();
    // Shows the buttons with a label side by side, centred in the panel.
    void ArrangeButtons();
    void Finish(const MessageBoxDataModel::Action& action);

    std::optional<MessageBoxDataModel> model_;
    engine::Image backdrop_{"backdrop"};
    engine::Image panel_{"Panel"};
    engine::Label lbMessage_{"lbMessage"};
    engine::Button btnYes_;
    engine::Label lbYes_{"lbYes"};
    engine::Button btnNo_;
    engine::Label lbNo_{"lbNo"};
};

}  // namespace vandor::keyfall
