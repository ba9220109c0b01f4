#pragma once

// "asset:<resource name>" names a file packaged with the game, so a catalogue entry can
// point at a song that ships inside the app and still go through the download cache,
// offline on a fresh install. Local file URLs are only ever the downloader's own (its
// stored copies): a catalogue or a server must not make it read the device's files.

#include <memory>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Resources.h"
#include "platform/WebRequests.h"

namespace vandor::keyfall {

inline constexpr std::string_view kPackagedAssetScheme = "asset:";
// "player:<file name>" names a song the player added (keyfall-cli add-song): a file of the
// player's songs folder inside the data folder, and nothing outside it.
inline constexpr std::string_view kPlayerSongScheme = "player:";
inline constexpr const char* kPlayerSongsFolder = "player_songs";

bool IsPackagedAssetUrl(std::string_view url);
bool IsPlayerSongUrl(std::string_view url);
// "file:" in any case.
bool IsLocalFileUrl(std::string_view url);

// A finished request holding the packaged file, or failed with the reason: a name that is
// empty, absolute or climbs out of the assets ("..") is refused before any lookup.
std::unique_ptr<platform::WebRequest> GetPackagedAsset(const platform::Resources& resources,
                                                       std::string_view url);

// The same for a player's song: a plain file name (no folder, no "..") of the songs folder.
std::unique_ptr<platform::WebRequest> GetPlayerSong(const platform::FileSystem& files,
                                                    std::string_view url);

}  // namespace vandor::keyfall
