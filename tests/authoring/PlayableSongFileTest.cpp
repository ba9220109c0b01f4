/*
 * Checks how a song file's bytes are judged and made playable: a MIDI file with two note tracks
 * passes through unchanged, while the other files tried are imported into that form or refused
 * with ImportError. WriteMidiFile builds the inputs in memory from the tracks Notes makes.
 */
#include "authoring/PlayableSongFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/MidiImporter.h"
#include "loading/MidiWriter.h"

namespace vandor::keyfall::authoring {
namespace {

// Notes lie end to end and cycle through three neighbouring keys: Notes(48, 4) gives 48, 49, 50,
// 48 at ticks 0, 480, 960, 1440.
MidiTrackSpec Notes(int key, int count) {
    MidiTrackSpec track;
    for (int i = 0; i < count; ++i) {
        track.notes.push_back({static_cast<std::uint32_t>(i) * 480, 480, key + i % 3, 100});
    }
    return track;
}

TEST(PlayableSongFileTest, OnlyTwoTracksWithNotesInBothAreASongOfOurs) {
    // Without notes, this makes a file that has two tracks but notes in only one of them.
    MidiTrackSpec tempoOnly{{}, 500000, std::pair{4, 2}};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool ours;
    } cases[] = {
        {"two tracks with notes", WriteMidiFile({Notes(48, 8), Notes(72, 8)}, 480), true},
        {"one piano track", WriteMidiFile({Notes(60, 8)}, 480), false},
        {"a tempo track and a melody", WriteMidiFile({tempoOnly, Notes(72, 8)}, 480), false},
        {"three tracks", WriteMidiFile({Notes(48, 8), Notes(60, 8), Notes(72, 8)}, 480), false},
        {"SMPTE timing", WriteMidiFile({Notes(48, 8), Notes(72, 8)}, 0xE728), false},
        {"not MIDI", {'M', 'T', 'h', 'x'}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTwoTrackSong(c.bytes), c.ours) << c.name;
    }
}

TEST(PlayableSongFileTest, ASongOfOursPlaysAsItIsAndAnyOtherFileIsImported) {
    const auto ours = WriteMidiFile({Notes(48, 8), Notes(72, 8)}, 480);
    const PlayableSongFile given = MakePlayable(ours, 240, "ours.mid");
    EXPECT_EQ(given.bytes, ours);
    EXPECT_EQ(given.tickPerTile, 240);
    EXPECT_FALSE(given.imported);
    EXPECT_EQ(given.choice, "");

    // A tick per tile of 0 counts as none given, so the file's 480 ticks a quarter note are used
    // and choice explains it.
    const PlayableSongFile defaulted = MakePlayable(ours, 0, "ours.mid");
    EXPECT_EQ(defaulted.tickPerTile, 480);
    EXPECT_EQ(defaulted.choice,
              "ours.mid: a two-track song, one tile a quarter note (tickPerTile 480)");

    const auto piano = WriteMidiFile({Notes(60, 16)}, 480);
    const PlayableSongFile imported = MakePlayable(piano, 96, "piano.mid");
    EXPECT_TRUE(imported.imported);
    // The import's output must itself count as a two-track song.
    EXPECT_TRUE(IsTwoTrackSong(imported.bytes));
    EXPECT_EQ(imported.tickPerTile, 480);
    EXPECT_EQ(imported.choice,
              "piano.mid: not a two-track song, imported on the fly: the melody from the top "
              "voice of its 1 track (16 notes), one tile a quarter note (tickPerTile 480 at 480 "
              "a quarter note), not the tick per tile given");

    EXPECT_THROW(MakePlayable(WriteMidiFile({MidiTrackSpec{}}, 480), 0, "empty.mid"), ImportError);
}

}  // namespace
}  // namespace vandor::keyfall::authoring
