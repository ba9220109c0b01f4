#pragma once

// The order a song's tracks are played and made into tiles in.

#include <vector>

#include "records/LevelDataModel.h"
#include "records/NoteData.h"

namespace vandor::keyfall {

// Sorts by start time, then by start tick, keeping notes that start together in the order
// they came (the parser's, for a file). Any order by start time alone would do for the
// game; this one is pinned so a song gives the same tiles in every build and on every
// platform, and the tick keeps apart notes whose times round to the same float in a long
// song.
void SortByStart(std::vector<NoteData>& notes);

// Both tracks of a level.
void SortTracksByStart(LevelDataModel& level);

}  // namespace vandor::keyfall
