#pragma once

#include <cstddef>
#include <optional>

#include "core/navigation/MessageBoxDataModel.h"
#include "core/navigation/MessageBoxLayout.h"
#include "engine/screens/SceneController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The generic message box (scene "MessageBoxPopup"): a text over its buttons, each shown
// only with a label and laid out in centred rows that re-arrange around the shown ones. A
// button runs its action, then the box closes. The navigation's exit confirmation is one.
class MessageBoxPopupController : public engine::SceneController {
  public:
    explicit MessageBoxPopupController(engine::GameContext& context);

    const engine::Label& Message() const { return *layout_.lbMessage; }
    const engine::Image& Panel() const { return *layout_.panel; }
    engine::Button& YesButton() { return *layout_.buttons[0].button; }
    engine::Button& NoButton() { return *layout_.buttons[1].button; }
    // Every button made so far: the first two, then the further ones in order.
    std::size_t ButtonCount() const { return layout_.buttons.size(); }
    engine::Button& ButtonAt(std::size_t i) { return *layout_.buttons[i].button; }
    const engine::Label& ButtonLabel(std::size_t i) const { return *layout_.buttons[i].label; }
    std::size_t RowCount() const { return rows_; }

    void OnYesButtonClicked();
    void OnNoButtonClicked();

  protected:
    void OnCreate() override;
    void OnReceiveData(const engine::SceneData& data) override;

  private:
    void RefreshUI();
    void ShowButton(std::size_t i, const std::string& label);
    void Finish(const MessageBoxDataModel::Action& action);

    std::optional<MessageBoxDataModel> model_;
    MessageBoxLayout layout_;
    std::size_t rows_ = 0;
};

}  // namespace vandor::keyfall
