#pragma once

// Converts a MIDI file's bytes into per-track note lists plus the song's tempo numbers.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "loading/MidiFile.h"
#include "records/MidiData.h"

namespace vandor::keyfall {

class MidiParser {
  public:
    // Fills `data` (tempo, division, denominator, one note list per parsed track, in the
    // order the notes ended) and returns 0. `tracksToParse` limits the tracks converted;
    // null means all. Throws MidiFormatError for a file that cannot be converted, or one
    // past the size, track or note limits of SongLimits. A long song's tracks, its long
    // tracks in pieces, are walked on threads beside the calling one, with the same result
    // and the same first error, in track order, as one walk after another.
    static int ParseNotesData(std::span<const std::uint8_t> bytes, MidiData& data,
                              const std::vector<int>* tracksToParse = nullptr);

    // The same, reporting a bad file as its error text instead of throwing.
    static std::optional<std::string> TryParseNotesData(
        std::span<const std::uint8_t> bytes, MidiData& data,
        const std::vector<int>* tracksToParse = nullptr);
};

}  // namespace vandor::keyfall
