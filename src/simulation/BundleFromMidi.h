#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "gameplay/rules/TileGenerator.h"
#include "loading/SongFile.h"
#include "records/LevelDataModel.h"
#include "records/SongTileData.h"

namespace vandor::keyfall::simulation {

// A song file that cannot become a tile bundle; what() says why.
class BundleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A song file made ready for play: its level with both tracks in start order, the
// tile-length bounds at its tick-per-tile, and its tile bundle.
struct SongFromMidi {
    LevelDataModel level;
    TileBounds bounds;
    SongTileData bundle;
};

// The song file as LoadSongFile reads it, with the run's top speed factor, made into tiles
// the way a match makes them. Throws BundleError for a file LoadSongFile refuses.
SongFromMidi ConvertSongFile(std::span<const std::uint8_t> midi, const SongFileSettings& song);

// The packaged tile bundle of a song file, as the game would ship it.
SongTileData BundleFromMidi(std::span<const std::uint8_t> midi, const SongFileSettings& song);

}  // namespace vandor::keyfall::simulation
