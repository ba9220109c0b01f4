#pragma once

// The player's own songs (keyfall-cli add-song): a catalogue table of the packaged one's
// columns in the data folder, its songs' files beside it, listed after the packaged songs.

#include <string>

#include "platform/FileSystem.h"
#include "records/StoreDataModel.h"

namespace vandor::keyfall {

inline constexpr const char* kPlayerCatalogueFile = "catalogue.csv";
// Player songs take IDs above this, so they never meet a packaged song's.
inline constexpr int kFirstPlayerSongId = 100001;

// <data folder>/player_songs/catalogue.csv.
std::string PlayerCataloguePath(const platform::FileSystem& files);

// Appends the player's songs to `store`, open and free. A song is left out, with a log
// line, when its ID or storeID is taken or its URL is not a player song's; a table that does
// not read leaves the store as it was. Returns how many songs were added.
int AppendPlayerCatalogue(const platform::FileSystem& files, StoreDataModel& store);

}  // namespace vandor::keyfall
