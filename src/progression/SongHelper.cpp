/*
 * Answers which songs are open, bought or marked by combining the catalogue with the player's
 * profile on each call. AllSongs supplies the catalogue, IsOpened joins the star rule with
 * IsBought, and the row state and the random draw build on IsOpened. CalStoreData is the exception
 * that writes: it sets the remaining video count in the catalogue's own records.
 */
#include "progression/SongHelper.h"

#include <algorithm>

#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "progression/SongRandom.h"

namespace vandor::keyfall {

const std::vector<SongRef>& SongHelper::AllSongs(engine::GameContext& context) {
    // A static empty list gives the returned reference something lasting to point at when no
    // catalogue is loaded.
    static const std::vector<SongRef> kNone;
    const auto& store = context.Get<GameManager>().StoreData();
    return store ? store->allSongs : kNone;
}

bool SongHelper::IsOpened(engine::GameContext& context, const SongDataModel& song) {
    const int totalStars = context.Get<ProfileHelper>().TotalStars();
    // The sign test comes first, since any star total would exceed a negative threshold and open a
    // song meant for purchase only.
    if (song.starsToUnlock >= 0 && totalStars >= song.starsToUnlock) {
        return true;
    }
    return IsBought(context, song.storeID);
}

bool SongHelper::IsBought(engine::GameContext& context, std::string_view storeID) {
    const std::vector<std::string>* bought = context.Get<ProfileHelper>().ListBoughtSongs();
    if (bought == nullptr) {
        return false;
    }
    // Purchases are matched by storeID text, whereas favourites and played songs are matched by
    // the numeric ID.
    return std::find(bought->begin(), bought->end(), storeID) != bought->end();
}

SongRowState SongHelper::RowState(engine::GameContext& context, const SongDataModel& song) {
    if (IsOpened(context, song)) {
        return SongRowState::Unlocked;
    }
    // Reached only by closed songs, so a threshold of 0 or more means that stars are still
    // missing.
    return song.starsToUnlock >= 0 ? SongRowState::Locked : SongRowState::BuyOnly;
}

std::vector<SongRef> SongHelper::FavoriteSongs(engine::GameContext& context) {
    std::vector<SongRef> favourites;
    const std::vector<int>* marked = context.Get<ProfileHelper>().UserFavoriteSongs();
    if (marked == nullptr) {
        return favourites;
    }
    // Walking the catalogue rather than the marks gives catalogue order and drops marks whose song
    // is gone.
    for (const SongRef& song : AllSongs(context)) {
        if (std::find(marked->begin(), marked->end(), song->ID) != marked->end()) {
            favourites.push_back(song);
        }
    }
    return favourites;
}

SongRef SongHelper::RandomOpendedSong(engine::GameContext& context) {
    std::vector<SongRef> opened;
    for (const SongRef& song : AllSongs(context)) {
        if (IsOpened(context, *song)) {
            opened.push_back(song);
        }
    }
    if (opened.empty()) {
        engine::Log::Warning("No opened song to choose from");
        return nullptr;
    }
    // The list is not empty here, so Index returns a valid position; with one song it returns 0
    // without drawing.
    const int index = context.Get<SongRandom>().Index(static_cast<int>(opened.size()));
    return opened[static_cast<std::size_t>(index)];
}

void SongHelper::CalStoreData(engine::GameContext& context) {
    const std::vector<UserPlayedSong>* played = context.Get<ProfileHelper>().UserPlayedSongs();
    for (const SongRef& song : AllSongs(context)) {
        // Starting from the full price each time makes a repeated call give the same result
        // instead of subtracting twice. With a price of 5 and 2 videos counted, 3 remain; a song
        // without a record keeps 5.
        song->numNeedViewAd = song->pricePrimary;
        if (played == nullptr) {
            continue;
        }
        const auto record =
            std::find_if(played->begin(), played->end(),
                         [&](const UserPlayedSong& p) { return p.songId == song->ID; });
        if (record != played->end()) {
            song->numNeedViewAd = song->pricePrimary - record->numViewAd;
        }
    }
}

}  // namespace vandor::keyfall
