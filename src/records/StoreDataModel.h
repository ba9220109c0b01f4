#pragma once

#include <memory>
#include <vector>

#include "records/SongDataModel.h"

namespace vandor::keyfall {

using SongRef = std::shared_ptr<SongDataModel>;

// The catalogue. The three group lists and allSongs share the same records.
struct StoreDataModel {
    int version = 0;
    std::vector<SongRef> listAllSongs;
    std::vector<SongRef> listHotSongs;
    std::vector<SongRef> listNewSongs;
    std::vector<SongRef> allSongs;

    // First song of listAllSongs with this ID; Hot and New songs are not found.
    SongRef GetSongDataModelById(int id) const;
};

}  // namespace vandor::keyfall
