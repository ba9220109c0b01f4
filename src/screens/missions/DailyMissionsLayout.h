#pragma once

#include <array>
#include <memory>

#include "engine/core/GameContext.h"
#include "engine/ui/Table.h"
#include "engine/ui/Widget.h"
#include "screens/missions/SongMissionItemView.h"

namespace vandor::keyfall {

// The widgets of the daily missions screen: title, the month's name, a band of weekday
// names over the calendar's table (its cells come and go with the month), and the card of
// the chosen day's mission.
struct DailyMissionsLayout {
    static constexpr int kWeekDays = 7;
    // Where the calendar's first row hangs from.
    static constexpr float kTableTop = 1400.0f;
    // The panel reaches this far above the table's top and below its last row.
    static constexpr float kPanelAbove = 200.0f;
    static constexpr float kPanelBelow = 24.0f;
    // Between the panel and the mission card under it.
    static constexpr float kCardGap = 48.0f;

    std::unique_ptr<engine::Label> lbTitle;
    std::unique_ptr<engine::Label> lbMonth;
    std::unique_ptr<engine::Image> calendarPanel;
    std::array<std::unique_ptr<engine::Label>, kWeekDays> lbWeekDays;
    std::unique_ptr<engine::Table> table;
    std::unique_ptr<SongMissionItemView> songMissionScript;
};

DailyMissionsLayout BuildDailyMissionsLayout(engine::GameContext& context, engine::Widget& root);

}  // namespace vandor::keyfall
