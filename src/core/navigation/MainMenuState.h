#pragma once

#include <cstdint>

namespace vandor::keyfall {

// Which bars of the persistent menu layer a screen shows.
enum class MainMenuState : std::int32_t {
    HideAll = 0,
    ShowTopBar = 1,
    ShowBottomBar = 2,
    ShowAll = 3,
};

}  // namespace vandor::keyfall
