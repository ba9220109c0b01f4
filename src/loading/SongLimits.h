#pragma once

// The ranges a song's tempo numbers and sizes must lie in for a run to be playable and to
// end. They are wide margins around what real songs use: tempos of about 40 to 240 beats a
// minute, time signatures over a half, a quarter or an eighth, a few tracks, some thousand
// notes. A value outside makes a run that cannot be played (a speed past any reaction),
// one that never ends (a speed of nearly nothing), or a load that eats the device's memory.

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/LevelDataModel.h"
#include "records/SongTileData.h"

namespace vandor::keyfall {

struct SongLimits {
    // Beats of the denominator a minute, as the song's BPM counts them.
    static constexpr float kMinBpm = 10.0f;
    static constexpr float kMaxBpm = 1000.0f;
    // The time signature's denominator as a power of two: a whole note (0) to a 64th (6).
    static constexpr int kMinDenominator = 0;
    static constexpr int kMaxDenominator = 6;
    // A file's division has 15 bits.
    static constexpr int kMaxTickPerQuarterNote = 0x7FFF;
    // Tracks a song file may declare; songs use two, files from other tools a few dozen.
    static constexpr std::size_t kMaxTracks = 256;
    // Notes of both tracks together. The longest real piano pieces have some ten thousand;
    // the stress songs of the benchmarks a million tiles over three million others.
    static constexpr std::size_t kMaxNotes = 8'000'000;
    // A song file's size; a song is a few kilobytes to a megabyte, the stress songs some 30 MB.
    static constexpr std::size_t kMaxSongFileBytes = std::size_t{64} << 20;
};

// Why the tempo numbers cannot drive a run (the field named, its value and its range);
// empty when they can.
std::string CheckTempoLimits(float bpm, int denominator, int tickPerQuarterNote);

// The same for a level made from a song file, and its note count.
std::string CheckLevelLimits(const LevelDataModel& level);

// The same for a tile bundle, cached or packaged.
std::string CheckBundleLimits(const SongTileData& bundle);

}  // namespace vandor::keyfall
