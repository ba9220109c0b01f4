#pragma once

#include <array>

namespace vandor::keyfall {

// Tiles to play for each star of a run, and the run's length in tiles.
struct StarRecords {
    // Star s (1..5) is earned when the played-tile count reaches entry s - 1; the
    // sixth entry is out of reach and only closes the last interval.
    std::array<int, 6> thresholds{};
    int totalTiles = 0;
};

// Thresholds for a song of `tileCount` tiles. A song of 90 tiles or fewer is
// played twice for five stars; a skin trial is one pass with no star to earn.
StarRecords ComputeStarRecords(int tileCount, bool skinTrial);

}  // namespace vandor::keyfall
