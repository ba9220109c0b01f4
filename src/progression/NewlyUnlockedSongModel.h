#pragma once

#include <vector>

#include "records/StoreDataModel.h"

namespace vandor::keyfall {

// The songs a run's new stars have just opened, handed to the unlocked-songs popup. The
// records are the catalogue's own.
struct NewlyUnlockedSongModel {
    std::vector<SongRef> newlyUnlockedSongs;
};

}  // namespace vandor::keyfall
