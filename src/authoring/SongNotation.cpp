#include "authoring/SongNotation.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vandor::keyfall::authoring {

std::uint32_t SongEndTick(const SongNotation& song) {
    std::uint32_t end = 0;
    for (const auto* track : {&song.arrangement, &song.tiles}) {
        for (const MidiNoteEvent& note : *track) {
            end = std::max(end, note.tick + note.length);
        }
    }
    return end;
}

std::vector<std::uint8_t> SongNotationToMidi(const SongNotation& song) {
    MidiTrackSpec arrangement;
    arrangement.notes = song.arrangement;
    // Rounded down: the game truncates the tempo it reads back. The small margin keeps an
    // imported file's own tempo (a whole number of microseconds) exact.
    arrangement.tempoMpqn = static_cast<std::uint32_t>(std::floor(60000000.0 / song.tempo + 1e-6));
    arrangement.timeSignature = std::pair<int, int>(
        song.timeNumerator, std::countr_zero(static_cast<unsigned>(song.timeDenominator)));
    MidiTrackSpec tiles;
    tiles.notes = song.tiles;
    return WriteMidiFile({arrangement, tiles}, song.division);
}

}  // namespace vandor::keyfall::authoring
