#pragma once

#include <string>

namespace vandor::achievement {

// What claiming pays: a type naming "diamond" or "life", and how many.
struct AchievementRewardModel {
    std::string type;
    int value = 0;
};

}  // namespace vandor::achievement
