/*
 * Stacks the language items in a popup panel whose height follows from their number.
 */
#include "screens/settings/ChooseLanguageLayout.h"

#include <string>
#include <utility>

#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kPanelWidth = 900.0f;
constexpr float kGap = 30.0f;

}  // namespace

ChooseLanguageLayout BuildChooseLanguageLayout(engine::UiSystem& ui, engine::Widget& root) {
    using namespace layout;
    ChooseLanguageLayout l;
    constexpr std::size_t count = ChooseLanguageLayout::kLanguages.size();
    // The last item needs no gap after it: 3 * (130 + 30) - 30 = 450, which makes the panel 770
    // high.
    constexpr float listHeight =
        static_cast<float>(count) * (ChooseLanguageItemView::kHeight + kGap) - kGap;
    constexpr float panelHeight = listHeight + 320.0f;
    l.frame = Popup(ui, root, {kPanelWidth, panelHeight}, 960.0f);
    engine::Image& panel = *l.frame.panel;
    const float x = (kPanelWidth - ChooseLanguageItemView::kWidth) / 2.0f;
    for (std::size_t i = 0; i < count; ++i) {
        // y grows upwards, so the index is reversed to put the first language on top: the three
        // items land at 400, 240 and 80.
        const float y =
            80.0f + static_cast<float>(count - 1 - i) * (ChooseLanguageItemView::kHeight + kGap);
        l.listLanguage[i] = std::make_unique<ChooseLanguageItemView>(
            ui, panel, engine::Vec2{x, y}, std::string(ChooseLanguageLayout::kLanguages[i]));
    }
    return l;
}

}  // namespace vandor::keyfall
