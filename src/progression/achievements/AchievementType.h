#pragma once

namespace vandor::achievement {

// Which achievements a list shows: the daily ones, or the others.
enum class AchievementType {
    RepeatDaily = 0,
    RepeatWeekly = 1,
    RepeatMonthly = 2,
    RepeatCustom = 3,
    Once = 4,
};

}  // namespace vandor::achievement
