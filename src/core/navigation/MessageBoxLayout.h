#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The widgets of the generic message box: a dimmed screen, a panel with the text, and
// the buttons, laid out in centred rows of at most kButtonsPerRow under the text.
struct MessageBoxLayout {
    static constexpr float kPanelWidth = 900.0f;
    static constexpr float kPanelHeight = 560.0f;
    static constexpr float kButtonWidth = 390.0f;
    static constexpr float kButtonHeight = 130.0f;
    static constexpr float kButtonGap = 40.0f;
    static constexpr float kRowGap = 30.0f;
    static constexpr float kButtonRowY = 70.0f;
    static constexpr std::size_t kButtonsPerRow = 2;

    struct Choice {
        std::unique_ptr<engine::Button> button;
        std::unique_ptr<engine::Label> label;
    };

    std::unique_ptr<engine::Image> backdrop;
    std::unique_ptr<engine::Image> panel;
    std::unique_ptr<engine::Label> lbMessage;
    // The first button, the second, then any more the box was given.
    std::vector<Choice> buttons;
};

// Builds the box with its first two buttons (blue, then grey).
MessageBoxLayout BuildMessageBoxLayout(engine::UiSystem& ui, engine::Widget& root);
// One more button, placed by ArrangeButtonRows.
void AddMessageBoxButton(engine::UiSystem& ui, MessageBoxLayout& layout, std::string name);
// The shown buttons in rows, in order, each row centred; the panel grows by a row's height
// for every row after the first and stays centred. The number of rows.
std::size_t ArrangeButtonRows(MessageBoxLayout& layout);

}  // namespace vandor::keyfall
