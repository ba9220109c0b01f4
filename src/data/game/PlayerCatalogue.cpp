/*
 * Merges the player's own song table into a store that is already parsed. The table goes through
 * the same parser as the downloaded one, into a store of its own, and each song is then checked
 * before it joins the lists. A refused song is logged and skipped without stopping the rest.
 */
#include "data/game/PlayerCatalogue.h"

#include <algorithm>
#include <string_view>

#include "data/game/StoreTable.h"
#include "engine/core/Log.h"
#include "loading/download/PackagedAsset.h"

namespace vandor::keyfall {

std::string PlayerCataloguePath(const platform::FileSystem& files) {
    const char separator = files.DirectorySeparator();
    return files.PersistentDataPath() + separator + kPlayerSongsFolder + separator +
           kPlayerCatalogueFile;
}

int AppendPlayerCatalogue(const platform::FileSystem& files, StoreDataModel& store) {
    const std::string path = PlayerCataloguePath(files);
    if (!files.Exists(path)) {
        return 0;
    }
    const auto bytes = files.ReadAll(path);
    // A separate store is needed because ParseStoreData replaces the lists it is given.
    StoreDataModel own;
    if (!bytes ||
        !ParseStoreData(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), own)) {
        engine::Log::Warning("The player's song list {} does not read; it is left out", path);
        return 0;
    }
    // The search covers songs added earlier in the loop, so of two player rows with ID 100001 the
    // second is refused.
    const auto taken = [&store](const SongRef& song) {
        return std::any_of(store.allSongs.begin(), store.allSongs.end(), [&](const SongRef& s) {
            return s->ID == song->ID || s->storeID == song->storeID;
        });
    };
    int added = 0;
    for (const SongRef& song : own.allSongs) {
        if (song->ID < kFirstPlayerSongId || taken(song)) {
            engine::Log::Warning(
                "The player's song \"{}\" ({}, ID {}) is left out: its ID or "
                "storeID is taken",
                song->name, song->storeID, song->ID);
            continue;
        }
        if (!IsPlayerSongUrl(song->songURL)) {
            engine::Log::Warning(
                "The player's song \"{}\" is left out: \"{}\" is not one of "
                "the player's files",
                song->name, song->songURL);
            continue;
        }
        // The player's own music is theirs to play.
        song->pricePrimary = 0;
        song->starsToUnlock = 0;
        // A row marked Hot or New becomes Normal, matching listAllSongs, where it is placed.
        song->type = SongItemType::Normal;
        store.listAllSongs.push_back(song);
        store.allSongs.push_back(song);
        ++added;
    }
    return added;
}

}  // namespace vandor::keyfall
