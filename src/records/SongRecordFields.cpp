/*
 * Makes the catalogue's group lists point at allSongs' own records again once a store has been
 * read, so equal songs are one object.
 */
#include "records/SongRecordFields.h"

#include <algorithm>
#include <vector>

namespace vandor::keyfall {

namespace {

void ShareWithAllSongs(std::vector<SongRef>& group, const std::vector<SongRef>& allSongs) {
    for (SongRef& song : group) {
        const auto same = std::find_if(
            allSongs.begin(), allSongs.end(),
            [&](const SongRef& candidate) { return candidate && song && *candidate == *song; });
        // With no equal record in allSongs the song keeps its own object; a null song matches
        // nothing.
        if (same != allSongs.end()) {
            song = *same;
        }
    }
}

}  // namespace

void RecordFields<StoreDataModel>::AfterRead(StoreDataModel& store) {
    ShareWithAllSongs(store.listAllSongs, store.allSongs);
    ShareWithAllSongs(store.listHotSongs, store.allSongs);
    ShareWithAllSongs(store.listNewSongs, store.allSongs);
}

}  // namespace vandor::keyfall
