#include "screens/settings/ChooseLanguageLayout.h"

#include <string>
#include <utility>

#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kPanelWidth = 900.0f;
constexpr float kGap = 30.0f;
const engine::Color kCloseColor = engine::Color::Rgb(0x3a4058);

}  // namespace

ChooseLanguageLayout BuildChooseLanguageLayout(engine::UiSystem& ui, engine::Widget& root) {
    using namespace layout;
    ChooseLanguageLayout l;
    constexpr std::size_t count = ChooseLanguageLayout::kLanguages.size();
    constexpr float listHeight =
        static_cast<float>(count) * (ChooseLanguageItemView::kHeight + kGap) - kGap;
    constexpr float panelHeight = listHeight + 320.0f;
    l.backdrop = Backdrop(root);
    l.panel = Panel(root, {kPanelWidth, panelHeight}, 960.0f);
    engine::Image& panel = *l.panel;
    l.lbTitle = Text("lbTitle", panel, {0.0f, panelHeight - 150.0f}, {kPanelWidth, 90.0f}, 60.0f,
                     engine::TextAlign::Center, true);
    const float x = (kPanelWidth - ChooseLanguageItemView::kWidth) / 2.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float y =
            80.0f + static_cast<float>(count - 1 - i) * (ChooseLanguageItemView::kHeight + kGap);
        l.listLanguage[i] = std::make_unique<ChooseLanguageItemView>(
            ui, panel, engine::Vec2{x, y}, std::string(ChooseLanguageLayout::kLanguages[i]));
    }
    LabelledButton close =
        Button(ui, "btnClose", panel, {kPanelWidth - 120.0f, panelHeight - 120.0f}, {90.0f, 90.0f},
               kCloseColor, 52.0f);
    l.btnClose = std::move(close.button);
    l.lbClose = std::move(close.label);
    l.lbClose->SetText("\u00d7");
    return l;
}

}  // namespace vandor::keyfall
