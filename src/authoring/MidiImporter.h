#pragma once

// Turns an ordinary MIDI file into a two-track song of ours: the whole file becomes the
// accompaniment (track 0), and its melody (a track given by number, or the top voice)
// becomes tile notes quantized to the tile grid (track 1). Real files are read leniently:
// a Note-Off with no pending Note-On is skipped, a note never closed ends with its track,
// SMPTE timing and tempo changes are converted to the one steady tempo the game plays.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/SongNotation.h"

namespace vandor::keyfall::authoring {

// A file that cannot be imported; what() says why in one line.
class ImportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ImportOptions {
    // The file's track (from 0) that holds the melody; none: the top voice of all tracks.
    std::optional<int> melodyTrack;
    // Ticks of one tile at the written division; none: chosen from the melody.
    std::optional<int> tickPerTile;
};

struct ImportReport {
    int tracks = 0;
    int notes = 0;              // accompaniment notes written
    int melodyNotes = 0;        // melody notes found, before quantizing
    int drumNotes = 0;          // percussion notes left out
    int strayNoteOffs = 0;      // Note-Offs without a Note-On, skipped
    int unclosedNotes = 0;      // notes ended at their track's end
    int mergedIntoChords = 0;   // melody notes struck with another, now one chord of tiles
    int sharingATile = 0;       // melody notes quicker than a tile, sounding from the one before
    int droppedFromChords = 0;  // chord notes beyond what the board shows
    bool smpte = false;
    int tempoChanges = 0;  // tempo events after the first, folded into the one tempo
    bool tickPerTileChosen = false;
};

struct ImportedSong {
    SongNotation song;
    ImportReport report;
};

// Throws ImportError for a file that is not MIDI, has no notes, or names a melody track
// it does not have or that holds no notes.
ImportedSong ImportMidi(std::span<const std::uint8_t> bytes, const ImportOptions& options);

// A tile's length in words ("an eighth note"), or its ticks when it has no name.
std::string TileLengthName(int tickPerTile, int division);

}  // namespace vandor::keyfall::authoring
