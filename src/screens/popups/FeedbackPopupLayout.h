#pragma once

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "screens/LayoutKit.h"

namespace vandor::keyfall {

// The widgets of the feedback popup: a panel with a title and subtitle, the message and
// e-mail fields, the submit button and a close button.
struct FeedbackPopupLayout {
    layout::PopupFrame frame;
    std::unique_ptr<engine::Label> subTitle;
    std::unique_ptr<engine::Label> lbMessage;
    std::unique_ptr<engine::InputField> txtMessage;
    std::unique_ptr<engine::Label> lbEmail;
    std::unique_ptr<engine::InputField> txtEmail;
    std::unique_ptr<engine::Button> btnSubmit;
    std::unique_ptr<engine::Label> lbSubmitButton;
};

// Builds the popup's widgets under the root; texts are set by the popup.
FeedbackPopupLayout BuildFeedbackPopupLayout(engine::UiSystem& ui, engine::Widget& root);

}  // namespace vandor::keyfall
