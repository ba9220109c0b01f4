// Arbitrary bytes as a song file: the parse either fails with a message or yields notes
// that respect their ranges. It never crashes or reads outside the buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "loading/MidiFile.h"
#include "loading/MidiParser.h"

namespace {

using vandor::keyfall::MidiData;
using vandor::keyfall::MidiParser;
using vandor::keyfall::NoteData;

bool InRange(const NoteData& note) {
    return note.nodeID >= 0 && note.nodeID <= 127 && note.volume >= 0.0f && note.volume <= 1.0f &&
           note.durationInTick >= 0 && note.duration >= 0.0f && note.timeAppear >= 0.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    MidiData midi;
    if (!MidiParser::TryParseNotesData(bytes, midi)) {
        for (const auto& [track, notes] : midi.notesData) {
            for (const NoteData& note : notes) {
                if (!InRange(note)) {
                    __builtin_trap();
                }
            }
        }
    }
    // The one-track subset takes the other road through the tracks.
    const std::vector<int> second{1};
    MidiData subset;
    MidiParser::TryParseNotesData(bytes, subset, &second);
    return 0;
}
