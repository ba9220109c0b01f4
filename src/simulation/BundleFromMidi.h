#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "gameplay/rules/TileGenerator.h"
#include "records/LevelDataModel.h"
#include "records/SongTileData.h"

namespace vandor::keyfall::simulation {

// The catalogue fields a song file does not carry.
struct SongSettings {
    std::string name = "Song";
    std::string storeID = "song";
    int version = 1;
    float speedModifier = 1.0f;
    // 0: the song's own tempo, so the run speed is capped at the song's speed.
    float maxBPM = 0.0f;
};

// A song file that cannot become a tile bundle; what() says why.
class BundleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A song file made ready for play: its level with both tracks sorted by start
// time, the tile-length bounds at its tick-per-tile, and its tile bundle.
struct SongFromMidi {
    LevelDataModel level;
    TileBounds bounds;
    SongTileData bundle;
};

// Throws BundleError like BundleFromMidi.
SongFromMidi ConvertSongFile(std::span<const std::uint8_t> midi, int tickPerTile,
                             const SongSettings& song = {});

// The packaged tile bundle of a song file, as the game would ship it: the file
// parsed, both tracks sorted by start time, tiles made at `tickPerTile`, and the
// tempo numbers of the parse. Throws BundleError for a file that does not parse
// or a tick-per-tile below 1.
SongTileData BundleFromMidi(std::span<const std::uint8_t> midi, int tickPerTile,
                            const SongSettings& song = {});

}  // namespace vandor::keyfall::simulation
