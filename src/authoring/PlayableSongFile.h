#pragma once

// A song file as quick play takes it: a two-track song of ours plays as it is, any other
// MIDI file is imported on the fly, and one line says what was chosen.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vandor::keyfall::authoring {

struct PlayableSongFile {
    std::vector<std::uint8_t> bytes;
    int tickPerTile = 0;
    bool imported = false;
    // What was chosen, for the player; empty when a song of ours plays as it was given.
    std::string choice;
};

// Two tracks, both with notes, read by the game's own strict parse.
bool IsTwoTrackSong(std::span<const std::uint8_t> bytes);

// `tickPerTile` 0: none given, so a song of ours gets one tile a quarter note and an import
// chooses from its melody. A given one is for songs of ours; an import always chooses,
// since the file's ticks are not those of the song it writes. Throws ImportError when
// the file is neither a song of ours nor one that imports.
PlayableSongFile MakePlayable(std::span<const std::uint8_t> bytes, int tickPerTile,
                              const std::string& name);

}  // namespace vandor::keyfall::authoring
