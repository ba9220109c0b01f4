#include "screens/popups/LivesPopupLayout.h"

#include <string>
#include <utility>

#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kPanelWidth = 940.0f;
constexpr float kPanelHeight = 1140.0f;
constexpr float kGap = 40.0f;
const engine::Color kBarColor = engine::Color::Rgb(0x2a2f42);
const engine::Color kCloseColor = engine::Color::Rgb(0x3a4058);

}  // namespace

LivesPopupLayout BuildLivesPopupLayout(engine::UiSystem& ui, engine::Widget& root) {
    using namespace layout;
    LivesPopupLayout l;
    l.backdrop = Backdrop(root);
    l.panel = Panel(root, {kPanelWidth, kPanelHeight}, 960.0f);
    engine::Image& panel = *l.panel;
    l.lbTitle = Text("lbTitle", panel, {0.0f, kPanelHeight - 150.0f}, {kPanelWidth, 90.0f}, 60.0f,
                     engine::TextAlign::Center, true);
    constexpr float barWidth = 420.0f;
    l.lifeBar = Box("lifeBar", panel, {(kPanelWidth - barWidth) / 2.0f, kPanelHeight - 300.0f},
                    {barWidth, 120.0f}, Fill(kBarColor, 60.0f));
    l.imgHeart =
        Box("imgHeart", *l.lifeBar, {40.0f, 10.0f}, {100.0f, 100.0f}, Picture("Menu/heart"));
    l.lbCurrentLives = Text("lbCurrentLives", *l.lifeBar, {150.0f, 0.0f},
                            {barWidth - 190.0f, 120.0f}, 64.0f, engine::TextAlign::Center, true);
    constexpr float gridWidth = LivesExchangeItem::kWidth * 2.0f + kGap;
    const float left = (kPanelWidth - gridWidth) / 2.0f;
    for (std::size_t i = 0; i < LivesPopupLayout::kItemCount; ++i) {
        const float x = left + static_cast<float>(i % 2) * (LivesExchangeItem::kWidth + kGap);
        const float y = i < 2 ? 90.0f + LivesExchangeItem::kHeight + kGap : 90.0f;
        l.items[i] = std::make_unique<LivesExchangeItem>(ui, panel, engine::Vec2{x, y},
                                                         "lifeItem" + std::to_string(i));
    }
    LabelledButton close =
        Button(ui, "btnClose", panel, {kPanelWidth - 120.0f, kPanelHeight - 120.0f}, {90.0f, 90.0f},
               kCloseColor, 52.0f);
    l.btnClose = std::move(close.button);
    l.lbClose = std::move(close.label);
    l.lbClose->SetText("\u00d7");
    return l;
}

}  // namespace vandor::keyfall
