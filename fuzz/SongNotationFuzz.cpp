// Arbitrary text as a song source: the reader either names the file and line of a mistake
// or gives a song whose tile notes last whole tiles.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "authoring/SongNotationReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandor::keyfall;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const authoring::SongNotation song = authoring::ReadSongNotation(text, "fuzz.song");
        for (const MidiNoteEvent& tile : song.tiles) {
            if (tile.length % static_cast<std::uint32_t>(song.tickPerTile) != 0) {
                __builtin_trap();
            }
        }
        authoring::SongNotationToMidi(song);
    } catch (const authoring::NotationError& error) {
        if (std::string_view(error.what()).rfind("fuzz.song", 0) != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
