#pragma once

#include <cstddef>

namespace vandor::keyfall {

// The startup steps, each an index into the initializer's flags.
enum class InitializeState : std::size_t {
    GameStarted = 0,
    GameVersions = 1,
    GameConfigs = 2,
    GameLocalization = 3,
    UserData = 4,
    AchievementData = 5,
    GameStates = 6,
    GameStoreData = 7,
};

}  // namespace vandor::keyfall
