#pragma once

#include <string>

#include "records/SongDataModel.h"
#include "records/SongTileData.h"

namespace vandor::keyfall {

// Why a song's tempo settings cannot drive the speed curve; empty when they can.
std::string CheckTempo(const SongDataModel& song, float bpm, int tickPerQuarterNote);

// Why a tile bundle cannot drive a run (no song, no tiles, no tempo); empty when it can.
std::string WhyBundleUnplayable(const SongTileData& bundle);

}  // namespace vandor::keyfall
