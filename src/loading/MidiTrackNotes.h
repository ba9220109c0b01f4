#pragma once

// The song parser's inner loop: one track chunk's body read straight into its notes, each
// Note-On paired with its Note-Off, at the speed the bytes can be read. A long track can
// also be read in pieces, each from part-way, for TrackPieces to join.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "loading/PendingNotes.h"
#include "loading/RawNotes.h"
#include "records/NoteData.h"

namespace vandor::keyfall {

// Appends the track's notes to `out` in the order they end. A Note-Off (or a Note-On at
// velocity 0) closes the newest open note of its number, whatever the channel; notes
// never closed are dropped. Times are in seconds at `secondsPerTick`, which must be
// positive. Reads the body as VisitTrackEvents does, up to End of Track, and throws
// MidiFormatError with the same messages where it cannot, or for a Note-Off with no
// note of its number open. The body must be under 2.5 GiB, so its ticks fit the notes.
void AppendTrackNotes(std::span<const std::uint8_t> body, std::size_t track, float secondsPerTick,
                      std::vector<NoteData>& out);

// Where a piece of a track begins: the offset of an event's first byte, and the running
// status before it (0 for none).
struct TrackPieceStart {
    std::size_t offset = 0;
    std::uint8_t runningStatus = 0;
};

// What a walk over a piece of a track leaves for the join. Ticks count from the piece's
// start, as if it were a track of its own.
struct TrackPieceNotes {
    // Where the walk stopped: the first event starting at or past the mark, unless it
    // finished first.
    std::size_t end = 0;
    std::uint64_t ticks = 0;  // before the event at `end`
    std::uint8_t runningStatus = 0;
    bool finished = false;  // End of Track, or the body's end, came before the mark
    // What the walk threw, if anything; what is above then means nothing, but the Note-Offs
    // kept before it still count.
    std::exception_ptr error;
    RawNoteList notes;  // in the order they end; an unresolved Note-On has velocity 0
    std::vector<UnmatchedNoteOff> unmatched;  // one for each unresolved note, in order
    std::vector<OpenNote> open;               // left pending at `end`
};

// Walks `body` from `start` as AppendTrackNotes would from there, up to the first event
// that starts at or past `mark`. A Note-Off with nothing pending is kept unresolved, for
// the notes it may close lie before the start. Error messages count bytes from the body's
// start, and what the walk throws is kept in the result, not thrown (short of memory for
// the notes themselves).
TrackPieceNotes WalkTrackPiece(std::span<const std::uint8_t> body, std::size_t track,
                               TrackPieceStart start, std::size_t mark);

}  // namespace vandor::keyfall
