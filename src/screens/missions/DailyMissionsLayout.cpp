/*
 * Creates the fixed widgets of the calendar screen and hands them back in a struct that owns them.
 * Sizes that depend on the month are only starting values here: the table has no height yet, and
 * RefreshCalendar later sets its position, the panel's height and the card's place.
 */
#include "screens/missions/DailyMissionsLayout.h"

#include <string>

#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "screens/LayoutKit.h"
#include "screens/missions/DailyMissionItem.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
// Seven cells of 128 give 896, and the grid is centred on the canvas.
constexpr float kGridWidth = DailyMissionItem::kSize * DailyMissionsLayout::kWeekDays;
constexpr float kGridLeft = (kWidth - kGridWidth) / 2.0f;
// This is only the card's first height on the screen, as RefreshCalendar moves it under the panel.
constexpr float kCardY = 220.0f;

}  // namespace

DailyMissionsLayout BuildDailyMissionsLayout(engine::GameContext& context, engine::Widget& root) {
    const engine::Localization& texts = context.Get<engine::Localization>();
    DailyMissionsLayout layout;
    layout.lbTitle = layout::Title(root, 1700.0f);
    layout.lbTitle->SetText(texts.Get("mission_title"));

    // Behind the month's name, the weekdays and the days; its height follows the weeks.
    layout.calendarPanel =
        layout::Box("calendarPanel", root, {kGridLeft - 20.0f, DailyMissionsLayout::kTableTop},
                    {kGridWidth + 40.0f, DailyMissionsLayout::kPanelAbove},
                    layout::Fill({1.0f, 1.0f, 1.0f, 1.0f}, 36.0f));

    // Both text rows must fit in the 200 the panel reaches above the table: the weekdays take 20
    // to 80 and the month's name 90 to 170.
    layout.lbMonth =
        layout::Text("lbMonth", root, {kGridLeft, DailyMissionsLayout::kTableTop + 90.0f},
                     {kGridWidth, 80.0f}, 50.0f, engine::TextAlign::Center, true);
    layout.lbMonth->Text()->color = {0.1f, 0.12f, 0.2f, 1.0f};

    for (int i = 0; i < DailyMissionsLayout::kWeekDays; ++i) {
        auto label =
            layout::Text("lbWeekDay" + std::to_string(i), root,
                         {kGridLeft + static_cast<float>(i) * DailyMissionItem::kSize,
                          DailyMissionsLayout::kTableTop + 20.0f},
                         {DailyMissionItem::kSize, 60.0f}, 36.0f, engine::TextAlign::Center, true);
        // Sunday in red, as calendars print it.
        label->Text()->color = i == 0 ? engine::Color{0.85f, 0.25f, 0.25f, 1.0f}
                                      : engine::Color{0.35f, 0.38f, 0.48f, 1.0f};
        label->SetText(texts.Get("weekday_" + std::to_string(i)));
        layout.lbWeekDays[static_cast<std::size_t>(i)] = std::move(label);
    }

    layout.table = layout::Place(std::make_unique<engine::Table>("table"), root,
                                 {kGridLeft, DailyMissionsLayout::kTableTop}, {kGridWidth, 0.0f});
    // The column count matches the weekday labels; a different number would shift the days from
    // under their names.
    layout.table->columns = DailyMissionsLayout::kWeekDays;

    layout.songMissionScript = std::make_unique<SongMissionItemView>(context);
    layout.songMissionScript->Root().SetParent(&root);
    layout.songMissionScript->Root().SetLocalPosition(
        {(kWidth - SongMissionItemView::kWidth) / 2.0f, kCardY, 0.0f});
    return layout;
}

}  // namespace vandor::keyfall
