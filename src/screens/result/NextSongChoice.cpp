#include "screens/result/NextSongChoice.h"

#include <algorithm>
#include <ranges>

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
    std::ranges::stable_sort(priced, std::less{}, &SongDataModel::pricePrimary);
    for (const SongRef& song : priced) {
        if (!SongHelper::IsBought(context, song->storeID)) {
            return song;
        }
    }
    for (const SongRef& song : allSongs | std::views::reverse) {
        if (song && (song->pricePrimary == 0 || SongHelper::IsBought(context, song->storeID))) {
            return song;
        }
    }
    return nullptr;
}

}  // namespace vandor::keyfall
