#pragma once

#include <string>

namespace vandor::achievement {

// One named counter the game keeps for achievements ("numSongPlayed").
struct PropertyModel {
    std::string ID;
    int initValue = 0;
    int currentValue = 0;
    // Groups properties for a reset; may be empty.
    std::string tag;
};

}  // namespace vandor::achievement
