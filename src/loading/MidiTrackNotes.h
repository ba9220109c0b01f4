#pragma once

// The song parser's inner loop: one track chunk's body read straight into its notes, each
// Note-On paired with its Note-Off, at the speed the bytes can be read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

}  // namespace vandor::keyfall
