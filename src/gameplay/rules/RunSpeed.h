#pragma once

#include <algorithm>
#include <array>

namespace vandor::keyfall {

// Speed factor per number of stars earned. The last factor lies below every
// reachable speed, so the fifth star does not change the speed.
inline constexpr std::array<float, 6> kSpeedTableNotes{1.0f, 1.1f, 1.2f, 1.4f, 1.7f, 0.05f};

// The fastest factor of the table: how far stars can raise a run's speed. A song with no
// catalogue entry gets this times its own tempo as its top tempo.
inline constexpr float kTopSpeedFactor =
    *std::max_element(kSpeedTableNotes.begin(), kSpeedTableNotes.end());

// How many normal tiles pass per second at the song's tempo: beats per second
// turned into ticks (a beat is a 1 / 2^denominator note) and then into tiles.
float TilesPerSecond(float bpm, int tickPerQuarterNote, int denominator, int ticksPerTile);

}  // namespace vandor::keyfall
