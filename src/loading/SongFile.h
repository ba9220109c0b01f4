#pragma once

// A song file turned into a playable level: the song record a file does not carry, both
// tracks in start order, and the song's top tempo. The one conversion the game, the
// simulator and the tools share; making the tiles is left to the caller.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/core/WholeFile.h"
#include "records/LevelDataModel.h"

namespace vandor::keyfall {

// The catalogue fields of a song that comes as a bare file.
struct SongFileSettings {
    std::string name = "Song";
    // Empty: the content identity (SongFileIdentity), so a tile cache keyed on it never
    // mixes up two files of one name, or one file at two tick-per-tile values.
    std::string storeID;
    int version = 1;
    int tickPerTile = 0;
    float speedModifier = 1.0f;
    // The top tempo; 0 (no catalogue entry) gives the file's tempo times topSpeedFactor.
    float maxBPM = 0.0f;
    // The game and the tools pass the fastest factor of the run's speed table, so stars
    // raise the speed of a bare file as far as the table goes.
    float topSpeedFactor = 1.0f;
};

// 64-bit FNV-1a of the bytes: the same on every platform, for identities and cache keys.
std::uint64_t ContentHash(std::span<const std::uint8_t> bytes);

// "file-<16 hex digits of the content hash>-<tickPerTile>": names a song made from a file.
std::string SongFileIdentity(std::span<const std::uint8_t> bytes, int tickPerTile);

// A song file from the disk. Its header and size are checked first (MidiFile::CheckHeader),
// so a huge file that is no song is refused after a few bytes, not read in full.
engine::WholeFile ReadSongFileFromDisk(const std::string& path);

// The level of a song file. A file that does not parse, lacks a track, or a tick-per-tile
// below 1 gives nothing and the reason in `error`.
std::optional<LevelDataModel> LoadSongFile(std::span<const std::uint8_t> bytes,
                                           const SongFileSettings& settings,
                                           std::string* error = nullptr);

}  // namespace vandor::keyfall
