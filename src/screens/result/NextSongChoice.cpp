/*
 * Picks the song to suggest in two passes: over a price-sorted copy of the priced songs, then
 * backwards over the catalogue itself. Null entries are skipped in both.
 */
#include "screens/result/NextSongChoice.h"

#include <algorithm>

#include "progression/SongHelper.h"

namespace vandor::keyfall {

SongRef NextSongChoice::Choose(engine::GameContext& context, const std::vector<SongRef>& allSongs) {
    std::vector<SongRef> priced;
    for (const SongRef& song : allSongs) {
        if (song && song->pricePrimary != 0) {
            priced.push_back(song);
        }
    }
    // Stable: among equal prices the catalogue's order decides.
    std::stable_sort(priced.begin(), priced.end(), [](const SongRef& a, const SongRef& b) {
        return a->pricePrimary < b->pricePrimary;
    });
    for (const SongRef& song : priced) {
        if (!SongHelper::IsBought(context, song->storeID)) {
            return song;
        }
    }
    // Reached only when each priced song is bought. With prices 0, 300, 0 and the 300 owned, the
    // last free song is returned.
    for (auto it = allSongs.rbegin(); it != allSongs.rend(); ++it) {
        const SongRef& song = *it;
        if (song && (song->pricePrimary == 0 || SongHelper::IsBought(context, song->storeID))) {
            return song;
        }
    }
    return nullptr;
}

}  // namespace vandor::keyfall
