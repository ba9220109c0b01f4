/*
 * Builds the lives bar and a grid of offer cards, then sizes the panel to the number of offers.
 * Cards are created at the origin and get their real positions from the fitting step, which the
 * builder runs once for a full grid and the shop can run again when it knows its offers. That step
 * only moves and resizes; showing or hiding cards is left to the caller.
 */
#include "screens/popups/LivesPopupLayout.h"

#include <algorithm>
#include <string>
#include <utility>

#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kPanelWidth = 940.0f;
constexpr float kPanelHeight = 1140.0f;
constexpr float kCentreY = 960.0f;
constexpr float kGap = 40.0f;
const engine::Color kBarColor = engine::Color::Rgb(0x2a2f42);

}  // namespace

LivesPopupLayout BuildLivesPopupLayout(engine::UiSystem& ui, engine::Widget& root) {
    using namespace layout;
    LivesPopupLayout l;
    // The lives hang from the top edge with the title, so the panel can lose a row of
    // offers at the bottom.
    l.frame = Popup(ui, root, {kPanelWidth, kPanelHeight}, kCentreY);
    engine::Image& panel = *l.frame.panel;
    engine::Widget& header = *l.frame.header;
    constexpr float barWidth = 420.0f;
    // The header is the parent, so the bar keeps its distance from the title when the panel's
    // height changes; the negative y places it below the header's origin.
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
    FitLivesPanel(l, LivesPopupLayout::kItemCount);
    return l;
}

void FitLivesPanel(LivesPopupLayout& layout, std::size_t offers) {
    constexpr std::size_t perRow = 2;
    constexpr std::size_t mostRows = LivesPopupLayout::kItemCount / perRow;
    // Rounds up to whole rows and keeps the result at 1 or 2: three offers give (3 + 1) / 2 = 2,
    // none still give 1, and more than four stay at 2.
    const std::size_t rows = std::clamp<std::size_t>((offers + perRow - 1) / perRow, 1, mostRows);
    constexpr float rowStep = LivesExchangeItem::kHeight + kGap;
    // Each missing row takes 300 + 40 off the height, so one row gives 1140 - 340 = 800.
    const float height = kPanelHeight - static_cast<float>(mostRows - rows) * rowStep;
    layout::ResizePopup(layout.frame, height, kCentreY);
    constexpr float gridWidth = LivesExchangeItem::kWidth * perRow + kGap;
    // Two cards and a gap take 840, so the columns start at x = 50 and x = 490.
    constexpr float left = (kPanelWidth - gridWidth) / 2.0f;
    for (std::size_t i = 0; i < LivesPopupLayout::kItemCount; ++i) {
        // With one row, the last two cards are clamped onto the places of the first two, so the
        // caller has to keep them hidden.
        const std::size_t row = std::min(i / perRow, rows - 1);
        const float x = left + static_cast<float>(i % perRow) * (LivesExchangeItem::kWidth + kGap);
        // Rows are counted from the top while y grows upward: with two rows, the first sits at 90
        // + 340 = 430 and the second at 90.
        const float y = 90.0f + static_cast<float>(rows - 1 - row) * rowStep;
        layout.items[i]->Root().SetLocalPosition({x, y, 0.0f});
    }
}

}  // namespace vandor::keyfall
