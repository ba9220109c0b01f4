#pragma once

#include <memory>
#include <vector>

#include "records/SongDataModel.h"
#include "records/TileData.h"

namespace vandor::keyfall {

// The tile list of one song as cached or packaged.
struct SongTileData {
    std::shared_ptr<SongDataModel> songDataModel;
    std::vector<TileData> titledata;
    float BPM = 0.0f;
    int tickPerQuarterNote = 0;
    int denominator = 0;
};

}  // namespace vandor::keyfall
