#pragma once

#include <string>

namespace vandor::keyfall {

// The small persisted game state.
struct GameDataModel {
    int numStart = 0;            // application starts, this one included
    std::string lastPlaySongID;  // storeID of the song of the last finished run

    bool operator==(const GameDataModel&) const = default;
};

}  // namespace vandor::keyfall
