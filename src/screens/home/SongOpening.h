#pragma once

#include <string>
#include <vector>

#include "records/SongDataModel.h"

namespace vandor::keyfall {

// Whether the player may play the song: enough stars for it (a negative count marks a
// buy-only song), or bought. `bought` is null while the profile is not loaded.
inline bool IsSongOpened(const SongDataModel& song, int totalStars,
                         const std::vector<std::string>* bought) {
    if (song.starsToUnlock >= 0 && totalStars >= song.starsToUnlock) {
        return true;
    }
    if (bought == nullptr) {
        return false;
    }
    for (const std::string& storeID : *bought) {
        if (storeID == song.storeID) {
            return true;
        }
    }
    return false;
}

}  // namespace vandor::keyfall
