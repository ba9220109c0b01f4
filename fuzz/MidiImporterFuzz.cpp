// Arbitrary bytes as a file to import: the import either refuses it with a message or
// writes a song the game's own strict parse reads back, with tiles on the grid.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "authoring/MidiImporter.h"
#include "loading/MidiParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandor::keyfall;
    authoring::ImportedSong imported;
    try {
        imported = authoring::ImportMidi(std::span<const std::uint8_t>(data, size), {});
    } catch (const authoring::ImportError&) {
        return 0;
    }
    for (const MidiNoteEvent& tile : imported.song.tiles) {
        if (tile.tick % static_cast<std::uint32_t>(imported.song.tickPerTile) != 0 ||
            tile.length == 0) {
            __builtin_trap();
        }
    }
    const std::vector<std::uint8_t> song = authoring::SongNotationToMidi(imported.song);
    MidiData parsed;
    if (MidiParser::TryParseNotesData(song, parsed) || parsed.notesData.size() != 2) {
        __builtin_trap();
    }
    return 0;
}
