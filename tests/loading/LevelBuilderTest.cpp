/*
 * Checks how BuildLevel turns the bytes of a MIDI file into a level. One test builds a good file
 * of three tracks and looks at each part of the result; the others feed it bytes that cannot make
 * a level and look for an empty result, the error text and the logged warning.
 */
#include "loading/LevelBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "loading/MidiWriter.h"

namespace vandor::keyfall {
namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::LogCapture;
using engine::LogLevel;

std::shared_ptr<SongDataModel> Song() {
    auto song = std::make_shared<SongDataModel>();
    song->storeID = "song_1";
    return song;
}

// Track 1 must come out as noteData and track 0 as playbackData; the third track is there to show
// that it adds to neither.
TEST(LevelBuilder, TakesTrackOneAsTilesAndTrackZeroAsPlaybackInParserOrder) {
    // Track 0 ends its later-starting note first, so its list is not in start order.
    const MidiTrackSpec playback{{{0, 960, 48, 100}, {240, 240, 52, 90}}, 600000, std::pair{3, 3}};
    const MidiTrackSpec melody{{{0, 120, 72, 127}}, std::nullopt, std::nullopt};
    const MidiTrackSpec extra{{{0, 10, 30, 1}}, std::nullopt, std::nullopt};
    const auto song = Song();

    const auto level = BuildLevel(WriteMidiFile({playback, melody, extra}, 96), song);

    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->songData, song);  // shared, not copied
    // 60000000 / 600000 is 100 quarters a minute; denominator 3 counts eighths, which makes 200.
    EXPECT_EQ(level->BPM, 200.0f);
    EXPECT_EQ(level->denominator, 3);
    EXPECT_EQ(level->tickPerQuarterNote, 96);
    ASSERT_EQ(level->noteData.size(), 1u);
    EXPECT_EQ(level->noteData[0].nodeID, 72);
    ASSERT_EQ(level->playbackData.size(), 2u);
    // Key 52 runs from 240 to 480 and key 48 from 0 to 960, so 52 ends first and leads the list.
    EXPECT_EQ(level->playbackData[0].nodeID, 52);
    EXPECT_EQ(level->playbackData[1].nodeID, 48);
}

// A name for the failure message, the file's bytes, and a fragment that the error must contain.
struct FailureCase {
    const char* name;
    Bytes bytes;
    std::string reason;
};

std::vector<FailureCase> Failures() {
    const MidiTrackSpec track{{{0, 10, 60, 100}}, std::nullopt, std::nullopt};
    return {
        {"not midi", Bytes{'R', 'I', 'F', 'F'}, "Not a valid midi file!"},
        {"empty", Bytes{}, "Not a valid midi file!"},
        {"one track", WriteMidiFile({track}, 480), "1 track(s)"},
        {"no tracks", WriteMidiFile({}, 480), "0 track(s)"},
        {"stray note-off",
         [] {
             // The broken chunk is added twice to match the two tracks in the header, so the case
             // fails on the note-off and not on the number of tracks.
             MidiTrackWriter broken;
             broken.NoteOff(0, 0, 60);
             Bytes file = MidiHeaderChunk(1, 2, 480);
             const Bytes chunk = broken.Chunk();
             file.insert(file.end(), chunk.begin(), chunk.end());
             file.insert(file.end(), chunk.begin(), chunk.end());
             return file;
         }(),
         "no pending Note-On"},
    };
}

TEST(LevelBuilder, AFileThatCannotMakeALevelGivesNothingAndAWarning) {
    for (const FailureCase& c : Failures()) {
        // A fresh capture for each case, so a warning from an earlier one cannot satisfy the
        // check.
        LogCapture log;
        std::string error;
        EXPECT_FALSE(BuildLevel(c.bytes, Song(), &error).has_value()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Song file could not be parsed: " + error))
            << c.name;
    }
}

TEST(LevelBuilder, TheErrorOutputIsOptional) {
    LogCapture log;
    // Leaves out the error pointer; the warning must be logged all the same.
    EXPECT_FALSE(BuildLevel(Bytes{}, Song()).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Not a valid midi file!"));
}

}  // namespace
}  // namespace vandor::keyfall
