/*
 * Gives quick play the bytes and tile length it needs from a MIDI file. MakePlayable asks
 * IsTwoTrackSong first: a file that passes is copied unchanged, and the rest go through
 * ImportMidi, whose song is written out as a new MIDI file with its own tick per tile.
 */
#include "authoring/PlayableSongFile.h"

#include <spdlog/fmt/fmt.h>

#include "authoring/MidiImporter.h"
#include "loading/MidiParser.h"
#include "records/MidiData.h"

namespace vandor::keyfall::authoring {

bool IsTwoTrackSong(std::span<const std::uint8_t> bytes) {
    MidiData data;
    if (MidiParser::TryParseNotesData(bytes, data)) {
        return false;
    }
    return data.notesData.size() == 2 && !data.notesData[0].empty() && !data.notesData[1].empty();
}

PlayableSongFile MakePlayable(std::span<const std::uint8_t> bytes, int tickPerTile,
                              const std::string& name) {
    PlayableSongFile playable;
    if (IsTwoTrackSong(bytes)) {
        playable.bytes.assign(bytes.begin(), bytes.end());
        playable.tickPerTile = tickPerTile;
        // Parsed again only for its division: at 960 ticks a quarter note, tickPerTile becomes
        // 960. With a length given, choice stays empty.
        if (tickPerTile <= 0) {
            MidiData data;
            MidiParser::ParseNotesData(bytes, data);
            playable.tickPerTile = static_cast<int>(data.deltaTickPerQuarterNote);
            playable.choice =
                fmt::format("{}: a two-track song, one tile a quarter note (tickPerTile {})", name,
                            playable.tickPerTile);
        }
        return playable;
    }
    // Empty options leave both the melody and the tile length to the importer; an ImportError
    // passes through to the caller.
    const ImportedSong song = ImportMidi(bytes, {});
    playable.bytes = SongNotationToMidi(song.song);
    playable.tickPerTile = song.song.tickPerTile;
    playable.imported = true;
    playable.choice = fmt::format(
        "{}: not a two-track song, imported on the fly: the melody from the top voice of its {} "
        "track{} ({} notes), one tile {} (tickPerTile {} at 480 a quarter note){}",
        name, song.report.tracks, song.report.tracks == 1 ? "" : "s", song.report.melodyNotes,
        TileLengthName(song.song.tickPerTile, song.song.division), song.song.tickPerTile,
        tickPerTile > 0 ? ", not the tick per tile given" : "");
    return playable;
}

}  // namespace vandor::keyfall::authoring
