/*
 * Places the settings widgets on the canvas by fixed coordinates and hands them over in one
 * struct. The rows share one size and one column and are numbered from the top; the sound row is
 * built by hand because it holds a switch, while the other three go through ButtonRow. Both knobs
 * of the switch are created visible, so the screen has to hide one before the switch looks right.
 */
#include "screens/settings/SettingLayout.h"

#include <utility>

#include "engine/scene/Stage.h"
#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kRowWidth = 960.0f;
constexpr float kRowHeight = 150.0f;
constexpr float kRowX = (kWidth - kRowWidth) / 2.0f;
constexpr float kSwitchWidth = 170.0f;
constexpr float kSwitchHeight = 90.0f;
constexpr float kKnob = 70.0f;
const engine::Color kRowColor = engine::Color::Rgb(0x232838);
const engine::Color kSwitchOff = engine::Color::Rgb(0x4a5068);
const engine::Color kSwitchOn = engine::Color::Rgb(0x2bb673);
const engine::Color kMuted = engine::Color::Rgb(0x8a90a8);

// y grows upwards, so later rows get smaller values: rows 0 to 3 sit at 1500, 1320, 1140 and 960,
// a row height of 150 and a gap of 30 apart.
float RowY(int row) {
    return 1500.0f - static_cast<float>(row) * (kRowHeight + 30.0f);
}

// A row that is a button: its title on the left.
void ButtonRow(engine::UiSystem& ui, engine::Widget& root, const char* name, int row,
               std::unique_ptr<engine::Button>& button, std::unique_ptr<engine::Label>& title) {
    // The button must exist before the title, which is placed inside it and so moves and hides
    // with it.
    button =
        layout::Place(std::make_unique<engine::Button>(ui, name, layout::Fill(kRowColor, 30.0f)),
                      root, {kRowX, RowY(row)}, {kRowWidth, kRowHeight});
    title = layout::Text("lbTitle", *button, {50.0f, 0.0f}, {560.0f, kRowHeight}, 48.0f,
                         engine::TextAlign::Left, true);
}

}  // namespace

SettingLayout BuildSettingLayout(engine::UiSystem& ui, engine::Widget& root) {
    using namespace layout;
    SettingLayout l;
    l.lbTitle = Title(root, 1690.0f);

    l.soundRow =
        Box("soundRow", root, {kRowX, RowY(0)}, {kRowWidth, kRowHeight}, Fill(kRowColor, 30.0f));
    l.lbSound = Text("lbSound", *l.soundRow, {50.0f, 0.0f}, {560.0f, kRowHeight}, 48.0f,
                     engine::TextAlign::Left, true);
    // The switch starts at x = 960 - 50 - 170 = 740 and y = (150 - 90) / 2 = 30: centred in the
    // row's height, with the same margin of 50 on the right as the title has on the left.
    l.soundToggle = Place(
        std::make_unique<engine::Toggle>("soundToggle", Fill(kSwitchOff, kSwitchHeight / 2.0f),
                                         Fill(kSwitchOn, kSwitchHeight / 2.0f)),
        *l.soundRow, {kRowWidth - 50.0f - kSwitchWidth, (kRowHeight - kSwitchHeight) / 2.0f},
        {kSwitchWidth, kSwitchHeight});
    // The checkmark gets the switch's full size so that the green covers the grey completely while
    // on.
    l.soundToggle->Checkmark().SetSize({kSwitchWidth, kSwitchHeight});
    // The knob's margin of (90 - 70) / 2 = 10 is used on all sides: the off knob starts at x = 10,
    // the on knob at 170 - 10 - 70 = 90.
    constexpr float knobY = (kSwitchHeight - kKnob) / 2.0f;
    l.soundOffKnob = Box("soundOffKnob", *l.soundToggle, {knobY, knobY}, {kKnob, kKnob},
                         Fill({1.0f, 1.0f, 1.0f, 1.0f}, kKnob / 2.0f));
    l.soundOnIndicator =
        Box("soundOnIndicator", *l.soundToggle, {kSwitchWidth - knobY - kKnob, knobY},
            {kKnob, kKnob}, Fill({1.0f, 1.0f, 1.0f, 1.0f}, kKnob / 2.0f));
    // Over the green of the switch.
    l.soundOffKnob->SetSortOrder(1);
    l.soundOnIndicator->SetSortOrder(1);

    ButtonRow(ui, root, "btnLanguage", 1, l.btnLanguage, l.lbLanguageTitle);
    // Starts at 510 and ends at 910, so the right-aligned language name lines up with the right
    // edge of the switch in the row above.
    l.lbLanguage = Text("lbLanguage", *l.btnLanguage, {kRowWidth - 450.0f, 0.0f},
                        {400.0f, kRowHeight}, 44.0f, engine::TextAlign::Right);
    l.lbLanguage->Text()->color = kMuted;
    ButtonRow(ui, root, "btnRate", 2, l.btnRate, l.lbRate);
    ButtonRow(ui, root, "btnRequest", 3, l.btnRequest, l.lbRequest);

    l.lbVersion = Text("lbVersion", root, {0.0f, 300.0f}, {kWidth, 60.0f}, 36.0f);
    l.lbVersion->Text()->color = kMuted;
    return l;
}

}  // namespace vandor::keyfall
