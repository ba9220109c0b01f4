/*
 * Parses the song bytes, takes the note lists of the two tracks a level needs and accepts the
 * level only if it passes the limits check. Each failure goes through one helper that logs the
 * reason, hands it to the caller if asked and yields an empty result.
 */
#include "loading/LevelBuilder.h"

#include <utility>

#include "engine/core/Log.h"
#include "loading/MidiParser.h"
#include "loading/SongLimits.h"

namespace vandor::keyfall {

namespace {

std::optional<LevelDataModel> Fail(const std::string& reason, std::string* error) {
    engine::Log::Warning("Song file could not be parsed: " + reason);
    if (error != nullptr) {
        *error = reason;
    }
    return std::nullopt;
}

}  // namespace

std::optional<LevelDataModel> BuildLevel(std::span<const std::uint8_t> bytes,
                                         std::shared_ptr<SongDataModel> song, std::string* error) {
    MidiData midi;
    if (auto parseError = MidiParser::TryParseNotesData(bytes, midi)) {
        return Fail(*parseError, error);
    }
    const auto notes = midi.notesData.find(kNoteTrack);
    const auto playback = midi.notesData.find(kPlaybackTrack);
    // A file with track 0 alone fails here, and the message reports 1 track.
    if (notes == midi.notesData.end() || playback == midi.notesData.end()) {
        return Fail("the file has " + std::to_string(midi.notesData.size()) +
                        " track(s); a song needs a playback track and a note track",
                    error);
    }
    LevelDataModel level;
    level.songData = std::move(song);
    // The parsed data is local, so its note lists are moved instead of copied; they must not be
    // read from it afterwards.
    level.playbackData = std::move(playback->second);
    level.noteData = std::move(notes->second);
    level.BPM = midi.beatsPerMinute;
    level.tickPerQuarterNote = static_cast<int>(midi.deltaTickPerQuarterNote);
    level.denominator = midi.denominator;
    // The check reads the level itself, so the fields above must be filled first.
    if (std::string why = CheckLevelLimits(level); !why.empty()) {
        return Fail(why, error);
    }
    return level;
}

}  // namespace vandor::keyfall
