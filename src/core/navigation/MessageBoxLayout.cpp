/*
 * Creates the message box's widgets and computes where its buttons go. BuildMessageBoxLayout makes
 * the backdrop, panel, text and first two buttons; AddMessageBoxButton only appends, so the caller
 * runs ArrangeButtonRows afterwards. That function places the active buttons alone, which means
 * visibility has to be settled before it is called. Positions inside the panel count upwards from
 * its bottom edge.
 */
#include "core/navigation/MessageBoxLayout.h"

#include <utility>

#include "engine/scene/Stage.h"

namespace vandor::keyfall {

namespace {

using L = MessageBoxLayout;
constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kHeight = engine::Stage::kCanvasHeight;
constexpr unsigned kFirstColour = 0x3A7BD5;
constexpr unsigned kOtherColour = 0x5A5A6E;

L::Choice MakeChoice(engine::UiSystem& ui, engine::Widget& panel, std::string name,
                     unsigned colour) {
    L::Choice choice;
    choice.button = std::make_unique<engine::Button>(ui, std::move(name));
    choice.button->SetParent(&panel);
    choice.button->Sprite()->color = engine::Color::Rgb(colour);
    choice.button->Sprite()->cornerRadius = 30.0f;
    choice.button->SetSize({L::kButtonWidth, L::kButtonHeight});
    // The label is a child of the button and has the same size, so it moves and hides with it.
    choice.label = std::make_unique<engine::Label>("label");
    choice.label->SetParent(choice.button.get());
    choice.label->SetSize({L::kButtonWidth, L::kButtonHeight});
    choice.label->Text()->fontSize = 42.0f;
    choice.label->Text()->bold = true;
    return choice;
}

}  // namespace

MessageBoxLayout BuildMessageBoxLayout(engine::UiSystem& ui, engine::Widget& root) {
    MessageBoxLayout layout;
    layout.backdrop = std::make_unique<engine::Image>("backdrop");
    layout.backdrop->SetParent(&root);
    layout.backdrop->SetSize({kWidth, kHeight});
    layout.backdrop->Sprite()->color = {0.0f, 0.0f, 0.0f, 0.6f};
    layout.panel = std::make_unique<engine::Image>("Panel");
    layout.panel->SetParent(&root);
    layout.panel->Sprite()->color = engine::Color::Rgb(0x1E1E2C);
    layout.panel->Sprite()->cornerRadius = 40.0f;
    layout.lbMessage = std::make_unique<engine::Label>("lbMessage");
    layout.lbMessage->SetParent(layout.panel.get());
    layout.lbMessage->SetSize({L::kPanelWidth - 80.0f, 240.0f});
    layout.lbMessage->Text()->fontSize = 52.0f;
    layout.buttons.push_back(MakeChoice(ui, *layout.panel, "btnYes", kFirstColour));
    layout.buttons.push_back(MakeChoice(ui, *layout.panel, "btnNo", kOtherColour));
    ArrangeButtonRows(layout);
    return layout;
}

void AddMessageBoxButton(engine::UiSystem& ui, MessageBoxLayout& layout, std::string name) {
    layout.buttons.push_back(MakeChoice(ui, *layout.panel, std::move(name), kOtherColour));
}

std::size_t ArrangeButtonRows(MessageBoxLayout& layout) {
    // Hidden buttons are left out and take no slot, so the remaining ones close up in their
    // original order.
    std::vector<engine::Button*> shown;
    for (const L::Choice& choice : layout.buttons) {
        if (choice.button->ActiveSelf()) {
            shown.push_back(choice.button.get());
        }
    }
    // Division rounded up: 3 shown buttons give (3 + 1) / 2 = 2 rows, and none give 1 / 2 = 0.
    const std::size_t rows = (shown.size() + L::kButtonsPerRow - 1) / L::kButtonsPerRow;
    const float rowStep = L::kButtonHeight + L::kRowGap;
    // rows is unsigned, so the test keeps rows - 1 from wrapping when nothing is shown. Two rows
    // give 560 + 160 = 720.
    const float panelHeight =
        L::kPanelHeight + static_cast<float>(rows > 1 ? rows - 1 : 0) * rowStep;
    layout.panel->SetSize({L::kPanelWidth, panelHeight});
    layout.panel->SetLocalPosition(
        {(kWidth - L::kPanelWidth) / 2.0f, (kHeight - panelHeight) / 2.0f, 0.0f});
    // Measured from the top edge, so the text stays 50 below it however tall the panel gets: y is
    // 270 at height 560 and 430 at 720.
    layout.lbMessage->SetLocalPosition({40.0f, panelHeight - 290.0f, 0.0f});
    for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t first = row * L::kButtonsPerRow;
        // The last row may be short. It still holds at least one button because rows was derived
        // from the same size, so count - 1 below cannot wrap.
        const std::size_t count = std::min(L::kButtonsPerRow, shown.size() - first);
        const float rowWidth = static_cast<float>(count) * L::kButtonWidth +
                               static_cast<float>(count - 1) * L::kButtonGap;
        // The first row sits highest, under the text.
        const float y = L::kButtonRowY + static_cast<float>(rows - 1 - row) * rowStep;
        // Two buttons span 390 + 40 + 390 = 820 and start at x = 40, the second at 470; a lone one
        // starts at 255. With two rows, y is 230 for the first and 70 for the second.
        float x = (L::kPanelWidth - rowWidth) / 2.0f;
        for (std::size_t i = first; i < first + count; ++i) {
            shown[i]->SetLocalPosition({x, y, 0.0f});
            x += L::kButtonWidth + L::kButtonGap;
        }
    }
    return rows;
}

}  // namespace vandor::keyfall
