#include "screens/popups/LivesPopupLayout.h"

#include <algorithm>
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
    // The title, the lives and the close button hang from the top edge, so the panel can
    // lose a row of offers at the bottom.
    l.header = Group("header", panel, {0.0f, kPanelHeight});
    engine::Widget& header = *l.header;
    l.lbTitle = Text("lbTitle", header, {0.0f, -150.0f}, {kPanelWidth, 90.0f}, 60.0f,
                     engine::TextAlign::Center, true);
    constexpr float barWidth = 420.0f;
    l.lifeBar = Box("lifeBar", header, {(kPanelWidth - barWidth) / 2.0f, -300.0f},
                    {barWidth, 120.0f}, Fill(kBarColor, 60.0f));
    l.imgHeart =
        Box("imgHeart", *l.lifeBar, {40.0f, 10.0f}, {100.0f, 100.0f}, Picture("Menu/heart"));
    l.lbCurrentLives = Text("lbCurrentLives", *l.lifeBar, {150.0f, 0.0f},
                            {barWidth - 190.0f, 120.0f}, 64.0f, engine::TextAlign::Center, true);
    for (std::size_t i = 0; i < LivesPopupLayout::kItemCount; ++i) {
        l.items[i] = std::make_unique<LivesExchangeItem>(ui, panel, engine::Vec2{0.0f, 0.0f},
                                                         "lifeItem" + std::to_string(i));
    }
    LabelledButton close = Button(ui, "btnClose", header, {kPanelWidth - 120.0f, -120.0f},
                                  {90.0f, 90.0f}, kCloseColor, 52.0f);
    l.btnClose = std::move(close.button);
    l.lbClose = std::move(close.label);
    l.lbClose->SetText("\u00d7");
    FitLivesPanel(l, LivesPopupLayout::kItemCount);
    return l;
}

void FitLivesPanel(LivesPopupLayout& layout, std::size_t offers) {
    constexpr std::size_t perRow = 2;
    constexpr std::size_t mostRows = LivesPopupLayout::kItemCount / perRow;
    const std::size_t rows = std::clamp<std::size_t>((offers + perRow - 1) / perRow, 1, mostRows);
    constexpr float rowStep = LivesExchangeItem::kHeight + kGap;
    const float height = kPanelHeight - static_cast<float>(mostRows - rows) * rowStep;
    layout.panel->SetSize({kPanelWidth, height});
    layout.panel->SetLocalPosition({layout.panel->LocalPosition().x, 960.0f - height / 2.0f, 0.0f});
    layout.header->SetLocalPosition({0.0f, height, 0.0f});
    constexpr float gridWidth = LivesExchangeItem::kWidth * perRow + kGap;
    constexpr float left = (kPanelWidth - gridWidth) / 2.0f;
    for (std::size_t i = 0; i < LivesPopupLayout::kItemCount; ++i) {
        const std::size_t row = std::min(i / perRow, rows - 1);
        const float x = left + static_cast<float>(i % perRow) * (LivesExchangeItem::kWidth + kGap);
        const float y = 90.0f + static_cast<float>(rows - 1 - row) * rowStep;
        layout.items[i]->Root().SetLocalPosition({x, y, 0.0f});
    }
}

}  // namespace vandor::keyfall
