/*
 * Finds a song by ID with a linear search that passes over null entries.
 */
#include "records/StoreDataModel.h"

namespace vandor::keyfall {

SongRef StoreDataModel::GetSongDataModelById(int id) const {
    for (const auto& song : listAllSongs) {
        if (song && song->ID == id) {
            return song;
        }
    }
    return nullptr;
}

}  // namespace vandor::keyfall
