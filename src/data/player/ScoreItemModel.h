#pragma once

#include <string>

#include "records/Enums.h"

namespace vandor::keyfall {

// The best results of one finished song, kept in the player's record.
struct ScoreItemModel {
    int highestScore = 0;
    int highestStar = 0;
    int highestCrown = 0;  // carried; nothing sets it
    std::string itemName;  // the song's storeID

    bool operator==(const ScoreItemModel&) const = default;
};

}  // namespace vandor::keyfall
