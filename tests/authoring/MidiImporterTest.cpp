#include "authoring/MidiImporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "loading/MidiWriter.h"
#include "simulation/BundleFromMidi.h"
#include "simulation/Simulation.h"

namespace vandor::keyfall::authoring {
namespace {

constexpr int kDivision = 480;

std::vector<int> Keys(const std::vector<MidiNoteEvent>& notes) {
    std::vector<int> keys;
    for (const MidiNoteEvent& note : notes) {
        keys.push_back(note.note);
    }
    return keys;
}

// One piano track as a real file holds it: a tempo track first, then both hands together.
// Each beat: a low chord under an eighth-note pair of the tune (the tune's keys from 72 up).
std::vector<std::uint8_t> TwoHandsFile(int beats, std::uint32_t mpqn = 500000) {
    MidiTrackSpec tempo{{}, mpqn, std::pair{4, 2}};
    MidiTrackSpec piano;
    for (int beat = 0; beat < beats; ++beat) {
        const auto tick = static_cast<std::uint32_t>(beat * kDivision);
        piano.notes.push_back({tick, 480, 48, 70});
        piano.notes.push_back({tick, 480, 55, 70});
        piano.notes.push_back({tick, 240, 72 + beat % 5, 100});
        piano.notes.push_back({tick + 240, 240, 74 + beat % 5, 100});
    }
    return WriteMidiFile({tempo, piano}, kDivision);
}

TEST(MidiImporterTest, TheTopVoiceBecomesTilesAndTheWholeFileTheAccompaniment) {
    const ImportedSong imported = ImportMidi(TwoHandsFile(8), {});
    EXPECT_EQ(imported.song.arrangement.size(), 32u);
    EXPECT_EQ(imported.report.tracks, 2);
    EXPECT_TRUE(imported.report.tickPerTileChosen);
    EXPECT_EQ(imported.song.tickPerTile, 240) << "the tune moves in eighth notes";
    std::vector<int> tune;
    for (int beat = 0; beat < 8; ++beat) {
        tune.push_back(72 + beat % 5);
        tune.push_back(74 + beat % 5);
    }
    EXPECT_EQ(Keys(imported.song.tiles), tune) << "the chords below stay accompaniment";
    for (const MidiNoteEvent& tile : imported.song.tiles) {
        EXPECT_EQ(tile.tick % 240, 0u);
        EXPECT_EQ(tile.length, 240u);
    }
}

// A melody track of its own, with chords: up to three keys a step, a big tile only once
// two tiles came before.
//
//   beat     0          1    2    3
//   melody   C5+E5+G5   D5   E5   C5+E5+G5+C6
TEST(MidiImporterTest, AGivenTrackKeepsChordsTheBoardCanShow) {
    MidiTrackSpec bass{{{0, 1920, 36, 80}}, 500000, std::nullopt};
    MidiTrackSpec melody{{{0, 480, 72, 100},
                          {0, 480, 76, 100},
                          {0, 480, 79, 100},
                          {480, 480, 74, 100},
                          {960, 480, 76, 100},
                          {1440, 480, 72, 100},
                          {1440, 480, 76, 100},
                          {1440, 480, 79, 100},
                          {1440, 480, 84, 100}},
                         std::nullopt,
                         std::nullopt};
    ImportOptions options;
    options.melodyTrack = 1;
    const ImportedSong imported = ImportMidi(WriteMidiFile({bass, melody}, kDivision), options);
    EXPECT_EQ(imported.song.tickPerTile, 480);
    EXPECT_EQ(Keys(imported.song.tiles), (std::vector<int>{79, 76, 74, 76, 84, 79, 76}));
    EXPECT_EQ(imported.report.droppedFromChords, 2);
    EXPECT_EQ(imported.song.arrangement.size(), 10u);
}

TEST(MidiImporterTest, TempoChangesAndSmpteTimingKeepTheNotesTimes) {
    // 0.5 s a quarter note, then 0.25 s from tick 960: a note at tick 1440 sounds at 1.25 s,
    // which the song's one tempo (the first) writes at tick 1200.
    MidiTrackWriter conductor;
    conductor.Tempo(0, 500000).Tempo(960, 250000).EndOfTrack();
    MidiTrackWriter notes;
    notes.NoteOn(0, 0, 60, 90).NoteOff(480, 0, 60).NoteOn(960, 0, 64, 90).NoteOff(240, 0, 64);
    notes.EndOfTrack();
    std::vector<std::uint8_t> file = MidiHeaderChunk(1, 2, kDivision);
    for (const auto& chunk : {conductor.Chunk(), notes.Chunk()}) {
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    const ImportedSong changed = ImportMidi(file, {});
    EXPECT_EQ(changed.report.tempoChanges, 1);
    ASSERT_EQ(changed.song.arrangement.size(), 2u);
    EXPECT_EQ(changed.song.arrangement[1].tick, 1200u);
    EXPECT_EQ(changed.song.arrangement[1].length, 120u);
    EXPECT_DOUBLE_EQ(changed.song.tempo, 120.0);

    // 25 frames of 40 ticks: 1000 ticks a second. A note at 1 s lasting 0.5 s.
    MidiTrackWriter timed;
    timed.NoteOn(1000, 0, 60, 90).NoteOff(500, 0, 60).EndOfTrack();
    std::vector<std::uint8_t> smpte = MidiHeaderChunk(0, 1, (0xE7 << 8) | 40);
    const auto chunk = timed.Chunk();
    smpte.insert(smpte.end(), chunk.begin(), chunk.end());
    const ImportedSong converted = ImportMidi(smpte, {});
    EXPECT_TRUE(converted.report.smpte);
    ASSERT_EQ(converted.song.arrangement.size(), 1u);
    EXPECT_EQ(converted.song.arrangement[0].tick, 960u);  // 1 s at 120 quarter notes a minute
    EXPECT_EQ(converted.song.arrangement[0].length, 480u);
}

// What real files hold: a Note-Off nobody opened, a note never closed, drums.
TEST(MidiImporterTest, ReadsMessyFilesLeniently) {
    MidiTrackWriter track;
    track
        .NoteOff(0, 0, 50)      // stray: skipped
        .NoteOn(0, 0, 60, 90)   // closed at 480
        .NoteOn(0, 9, 38, 100)  // a drum: left out
        .NoteOn(0, 0, 67, 90)   // never closed: ends with the track, at 1920
        .NoteOff(480, 0, 60)
        .NoteOff(0, 9, 38)
        .NoteOn(480, 0, 62, 90)
        .NoteOff(480, 0, 62)
        .Channel(480, 0xB0, 64, 0)  // the track's last event
        .EndOfTrack();
    std::vector<std::uint8_t> file = MidiHeaderChunk(0, 1, kDivision);
    const auto chunk = track.Chunk();
    file.insert(file.end(), chunk.begin(), chunk.end());
    const ImportedSong imported = ImportMidi(file, {});
    EXPECT_EQ(imported.report.strayNoteOffs, 1);
    EXPECT_EQ(imported.report.unclosedNotes, 1);
    EXPECT_EQ(imported.report.drumNotes, 1);
    ASSERT_EQ(imported.song.arrangement.size(), 3u);
    const auto held =
        std::find_if(imported.song.arrangement.begin(), imported.song.arrangement.end(),
                     [](const MidiNoteEvent& n) { return n.note == 67; });
    ASSERT_NE(held, imported.song.arrangement.end());
    EXPECT_EQ(held->tick, 0u);
    EXPECT_EQ(held->length, 1920u);
}

TEST(MidiImporterTest, AFastTuneGetsALongerTile) {
    // Sixteenth notes at 200 quarter notes a minute would be 13 tiles a second.
    MidiTrackSpec tune{{}, 300000, std::nullopt};
    for (std::uint32_t i = 0; i < 32; ++i) {
        tune.notes.push_back({i * 120, 120, 60 + static_cast<int>(i % 7), 90});
    }
    const ImportedSong imported = ImportMidi(WriteMidiFile({tune}, kDivision), {});
    EXPECT_EQ(imported.song.tickPerTile, 480);
    // A note a sixteenth before a beat belongs to that beat; the last one starts a ninth tile.
    EXPECT_EQ(imported.song.tiles.size(), 9u);
    EXPECT_EQ(imported.report.sharingATile, 23);
    for (const MidiNoteEvent& tile : imported.song.tiles) {
        EXPECT_EQ(tile.tick % 480, 0u);
    }
}

struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    ImportOptions options;
    std::string error;
};

class MidiImporterErrorTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(MidiImporterErrorTest, SaysWhy) {
    try {
        ImportMidi(GetParam().bytes, GetParam().options);
        FAIL() << "imported";
    } catch (const ImportError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().error);
    }
}

ImportOptions Track(int track) {
    ImportOptions options;
    options.melodyTrack = track;
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MidiImporterErrorTest,
    ::testing::Values(
        BadFile{"NotMidi",
                {'h', 'e', 'l', 'l', 'o'},
                {},
                "not a MIDI file we can read: Not a valid midi file!"},
        BadFile{"NoNotes",
                WriteMidiFile({MidiTrackSpec{{}, 500000, std::nullopt}}, kDivision),
                {},
                "it has no notes"},
        BadFile{"NoSuchTrack", TwoHandsFile(2), Track(2),
                "it has no track 2 (its tracks are 0 to 1)"},
        BadFile{"EmptyTrack", TwoHandsFile(2), Track(0), "track 0 has no notes"},
        // A day at 120 quarter notes a minute: more ticks than a song file can hold.
        BadFile{"TooLong",
                WriteMidiFile({MidiTrackSpec{{{0, 480, 60, 90}, {86400u * 960u, 480, 62, 90}},
                                             500000,
                                             std::nullopt}},
                              kDivision),
                {},
                "it lasts 1440 minutes, longer than a song can (30)"},
        // 20 µs a quarter note: half an hour would be more ticks than a file holds.
        BadFile{"TempoBeyondTheGame",
                WriteMidiFile({MidiTrackSpec{{{0, 480, 60, 90}}, 20, std::nullopt}}, kDivision),
                {},
                "its tempo of 3000000 BPM is outside 10 to 1000"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MidiImporterTest, TheImportedSongIsWonByAPerfectPlayer) {
    const ImportedSong imported = ImportMidi(TwoHandsFile(40), {});
    SongFileSettings settings;
    settings.tickPerTile = imported.song.tickPerTile;
    const SongTileData bundle =
        simulation::BundleFromMidi(SongNotationToMidi(imported.song), settings);
    EXPECT_EQ(bundle.titledata.size(), 80u);
    backends::headless::HeadlessHost host{backends::headless::HeadlessHost::Options{}};
    simulation::SimulationOptions options;
    options.config.maxContinuePerGame = 0;
    const simulation::SimulationResult result = simulation::RunSimulation(host, bundle, options);
    EXPECT_TRUE(result.won) << result.error;
    EXPECT_EQ(result.stars, 5);
}

}  // namespace
}  // namespace vandor::keyfall::authoring
