/*
 * Creates the widgets of the daily reward popup under the given root and hands their ownership to
 * the caller. Positions are measured from the bottom, so the rows are stacked by subtracting from
 * a common top. A row is made for each possible step; the rewards and the state of each are filled
 * in afterwards by the popup.
 */
#include "screens/dailyreward/DailyRewardLayout.h"

#include <string>

#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "progression/DailyRewardCycle.h"
#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
// Leaves 30 units of panel on either side of a row: 880 + 60 = 940.
constexpr float kPanelWidth = DailyRewardItemView::kWidth + 60.0f;
constexpr float kRowGap = 16.0f;
constexpr float kRowsTop = 1560.0f;
constexpr float kPanelBottom = 180.0f;
constexpr float kPanelTop = 1760.0f;

}  // namespace

DailyRewardLayout BuildDailyRewardLayout(engine::GameContext& context, engine::Widget& root) {
    const engine::Localization& texts = context.Get<engine::Localization>();
    // The variable shares its name with the namespace layout. Before :: only namespaces, types and
    // templates are looked up, so layout::Box still finds the namespace.
    DailyRewardLayout layout;
    layout.backdrop = layout::Backdrop(root, 0.75f);

    const float panelX = (kWidth - kPanelWidth) / 2.0f;
    layout.panel =
        layout::Box("panel", root, {panelX, kPanelBottom}, {kPanelWidth, kPanelTop - kPanelBottom},
                    layout::Fill(engine::Color::Rgb(0x232838), 40.0f));

    layout.lbTitle = layout::Text("lbTitle", root, {0.0f, kRowsTop + 50.0f}, {kWidth, 120.0f},
                                  68.0f, engine::TextAlign::Center, true);
    layout.lbTitle->SetText(texts.Get("daily_reward_title"));

    const float rowX = (kWidth - DailyRewardItemView::kWidth) / 2.0f;
    for (int i = 0; i < DailyRewardCycle::kStepCount; ++i) {
        // Names count from 0 and days from 1: "dailyItem0" shows day 1.
        auto row =
            std::make_unique<DailyRewardItemView>(context, "dailyItem" + std::to_string(i), i + 1);
        row->Root().SetParent(&root);
        // A position is the row's lower edge, hence i + 1. Row 0 sits at 1560 - 166 = 1394, row 1
        // at 1228, leaving 16 units between them.
        const float y =
            kRowsTop - static_cast<float>(i + 1) * (DailyRewardItemView::kHeight + kRowGap);
        row->Root().SetLocalPosition({rowX, y, 0.0f});
        layout.listDailyItem.push_back(std::move(row));
    }

    constexpr float closeWidth = 360.0f;
    constexpr float closeHeight = 110.0f;
    layout.btnClose = layout::Place(
        std::make_unique<engine::Button>(context.Get<engine::UiSystem>(), "btnClose",
                                         layout::Fill({0.3f, 0.3f, 0.36f, 1.0f}, 32.0f)),
        root, {(kWidth - closeWidth) / 2.0f, kPanelBottom + 40.0f}, {closeWidth, closeHeight});
    layout.lbClose =
        layout::Text("lbClose", *layout.btnClose, {0.0f, 0.0f}, {closeWidth, closeHeight}, 48.0f,
                     engine::TextAlign::Center, true);
    layout.lbClose->SetText(texts.Get("daily_reward_close"));
    // The widgets live on the heap, so the parent pointers between them stay valid when the struct
    // is moved.
    return layout;
}

}  // namespace vandor::keyfall
