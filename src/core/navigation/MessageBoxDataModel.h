#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vandor::keyfall {

// Recorded with a message box; the box lays itself out by its button labels.
enum class PopUpStyle : std::int32_t { NONE = 0, YES_NO = 1, OK = 2 };

// What the generic message box shows: a text and up to two buttons, each hidden when its
// label is empty, and any further buttons after them.
struct MessageBoxDataModel {
    using Action = std::function<void()>;

    // A button after the first two; like them, hidden when its label is empty.
    struct ExtraButton {
        std::string label;
        Action onClick;
    };

    // Style OK, no text and no buttons.
    MessageBoxDataModel();
    // Two buttons; style YES_NO.
    MessageBoxDataModel(std::string message, std::string yesLabel, Action onYes,
                        std::string noLabel, Action onNo);
    // A text and an action, no button labels; style OK.
    MessageBoxDataModel(std::string message, Action onYes);

    std::string message;
    std::string messageYes;
    Action OnYesButtonClicked;
    std::string messageNo;
    Action OnNoButtonClicked;
    // Ours: the box shows these after the two above, in this order.
    std::vector<ExtraButton> moreButtons;
    // Carried along for the caller; the message box does not read them.
    std::string p1;
    std::string p2;
    Action action;
    PopUpStyle style = PopUpStyle::OK;
};

}  // namespace vandor::keyfall
