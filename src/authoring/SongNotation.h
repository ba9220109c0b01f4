#pragma once

// A song as our own text notation describes it: tempo, metre, the tile's length, and the
// notes of the two tracks the game plays (track 0 the arrangement, track 1 the tile melody).

#include <cstdint>
#include <string>
#include <vector>

#include "loading/MidiWriter.h"

namespace vandor::keyfall::authoring {

struct SongNotation {
    std::string title;
    std::string author;
    // Quarter notes per minute.
    double tempo = 120.0;
    int timeNumerator = 4;
    // The time signature's denominator as written (4 for a quarter note).
    int timeDenominator = 4;
    // Ticks per quarter note of the written file.
    int division = 480;
    int tickPerTile = 480;
    std::vector<MidiNoteEvent> arrangement;  // track 0
    std::vector<MidiNoteEvent> tiles;        // track 1
};

// The song's length in ticks: where its last note of either track ends.
std::uint32_t SongEndTick(const SongNotation& song);

// The song as a two-track Standard MIDI File: tempo and time signature at the start of track 0.
std::vector<std::uint8_t> SongNotationToMidi(const SongNotation& song);

}  // namespace vandor::keyfall::authoring
