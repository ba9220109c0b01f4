#pragma once

#include <cstdint>

#include "records/SongTileData.h"

namespace vandor::keyfall::simulation {

// A made-up song for tests and benchmarks: `tiles` tiles at `bpm` (a quarter
// note per tile, 480 ticks), mixing single tiles, dual rows, long tiles of 1.5
// to 2.5 tiles and short rests, chosen by `seed`. Its top tempo is 1.5 x `bpm`,
// so the run speeds up with the stars.
SongTileData SyntheticSong(int tiles, float bpm, std::uint32_t seed = 11);

}  // namespace vandor::keyfall::simulation
