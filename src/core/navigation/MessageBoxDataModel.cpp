/*
 * Fills the message box's data, moving the by-value arguments into the members. The constructor
 * with a single action leaves messageYes empty, and the box hides a button without a label, so a
 * caller sets the label afterwards to make the action tappable.
 */
#include "core/navigation/MessageBoxDataModel.h"

#include <utility>

namespace vandor::keyfall {

MessageBoxDataModel::MessageBoxDataModel() = default;

MessageBoxDataModel::MessageBoxDataModel(std::string message_, std::string yesLabel, Action onYes,
                                         std::string noLabel, Action onNo)
    : message(std::move(message_)),
      messageYes(std::move(yesLabel)),
      OnYesButtonClicked(std::move(onYes)),
      messageNo(std::move(noLabel)),
      OnNoButtonClicked(std::move(onNo)),
      style(PopUpStyle::YES_NO) {}

MessageBoxDataModel::MessageBoxDataModel(std::string message_, Action onYes)
    : message(std::move(message_)), OnYesButtonClicked(std::move(onYes)), style(PopUpStyle::OK) {}

}  // namespace vandor::keyfall
