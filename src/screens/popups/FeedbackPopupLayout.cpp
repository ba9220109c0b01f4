/*
 * Builds the panel and its widgets and hands them back in one struct whose unique pointers own
 * them. The frame comes first because its panel is the parent of the widgets that follow. Both
 * input fields come from one helper, so they share colours, size, padding and character limit.
 */
#include "screens/popups/FeedbackPopupLayout.h"

#include <utility>

#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kPanelWidth = 940.0f;
constexpr float kPanelHeight = 1100.0f;
// Leaves 50 units on either side (940 - 100 = 840), which matches the x of 50 that the labels and
// fields use.
constexpr float kInner = kPanelWidth - 100.0f;
constexpr float kFieldHeight = 120.0f;
const engine::Color kFieldColor = engine::Color::Rgb(0x2a2f42);
const engine::Color kHintColor = engine::Color::Rgb(0x8a90a8);
const engine::Color kSubmitColor = engine::Color::Rgb(0x2bb673);
const engine::Color kMuted = engine::Color::Rgb(0xb8bdd0);

// The hint visual starts as a copy of the typed one, so a change of font size or alignment there
// carries over to the hint; only the colour differs.
std::unique_ptr<engine::InputField> Field(engine::UiSystem& ui, std::string name,
                                          engine::Node& parent, float y) {
    engine::TextVisual typed;
    typed.fontSize = 40.0f;
    typed.align = engine::TextAlign::Left;
    engine::TextVisual hint = typed;
    hint.color = kHintColor;
    auto field =
        layout::Place(std::make_unique<engine::InputField>(
                          ui, std::move(name), layout::Fill(kFieldColor, 20.0f), typed, hint),
                      parent, {50.0f, y}, {kInner, kFieldHeight});
    field->SetCharacterLimit(200);
    layout::PadField(*field);
    return field;
}

}  // namespace

FeedbackPopupLayout BuildFeedbackPopupLayout(engine::UiSystem& ui, engine::Widget& root) {
    using namespace layout;
    FeedbackPopupLayout l;
    l.frame = Popup(ui, root, {kPanelWidth, kPanelHeight}, 1000.0f, 58.0f);
    engine::Image& panel = *l.frame.panel;
    l.subTitle = Text("subTitle", panel, {50.0f, kPanelHeight - 240.0f}, {kInner, 70.0f}, 38.0f);
    l.subTitle->Text()->color = kMuted;
    l.lbMessage = Text("lbMessage", panel, {50.0f, 700.0f}, {kInner, 60.0f}, 36.0f,
                       engine::TextAlign::Left, true);
    // Positions count upward from the panel's bottom: this field covers 570 to 690, just under its
    // label at 700. The e-mail pair keeps the same spacing, 330 to 450 under 460.
    l.txtMessage = Field(ui, "txtMessage", panel, 570.0f);
    l.lbEmail = Text("lbEmail", panel, {50.0f, 460.0f}, {kInner, 60.0f}, 36.0f,
                     engine::TextAlign::Left, true);
    l.txtEmail = Field(ui, "txtEmail", panel, 330.0f);
    // The left edge lands at (940 - 480) / 2 = 230, which centres the button.
    LabelledButton submit = Button(ui, "btnSubmit", panel, {(kPanelWidth - 480.0f) / 2.0f, 90.0f},
                                   {480.0f, 130.0f}, kSubmitColor, 48.0f);
    l.btnSubmit = std::move(submit.button);
    l.lbSubmitButton = std::move(submit.label);
    return l;
}

}  // namespace vandor::keyfall
