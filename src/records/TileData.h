#pragma once

#include <vector>

#include "records/Enums.h"
#include "records/NoteData.h"

namespace vandor::keyfall {

// One generated tile and the accompaniment notes it sounds when pressed.
struct TileData {
    std::vector<NoteData> notes;
    TileType type = TileType::Empty;
    TileType subType = TileType::Normal;
    float soundDelay = 0.0f;
    float startTime = 0.0f;
    float startTimeInTicks = 0.0f;
    int durationInTicks = 0;
    float duration = 0.0f;
    int score = 0;

    bool operator==(const TileData&) const = default;
};

}  // namespace vandor::keyfall
