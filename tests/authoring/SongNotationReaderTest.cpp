/*
 * Checks the reader of the text song notation. Header lines set the tempo, metre and tile length,
 * then voice lines become timed notes in two lists, tiles and arrangement, which
 * SongNotationToMidi writes as two MIDI tracks. The first tests compare those lists and the
 * written file with hand-worked ticks. The last one runs a table of malformed texts, each of which
 * must throw a NotationError with an exact message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/SongNotationReader.h"
#include "loading/MidiParser.h"
#include "records/MidiData.h"

namespace vandor::keyfall::authoring {
namespace {

constexpr const char* kHeader =
    "title: Test\n"
    "tempo: 120\n"
    "time: 3/4\n"
    "tile: 1/8\n";  // 240 ticks at division 480

std::string WithHeader(const std::string& music) {
    return std::string(kHeader) + music;
}

// Velocity is left out, so comparing whole lists covers timing and pitch only, and velocities need
// checks of their own.
struct Note {
    std::uint32_t tick;
    std::uint32_t length;
    int key;
    bool operator==(const Note&) const = default;
};

// Keeps the order of the events, so a comparison also fixes the order of notes that start
// together, such as E4 before G4 in a chord.
std::vector<Note> Notes(const std::vector<MidiNoteEvent>& events) {
    std::vector<Note> notes;
    for (const MidiNoteEvent& e : events) {
        notes.push_back({e.tick, e.length, e.note});
    }
    return notes;
}

// A section played twice: tune goes to both tracks, bass and harmony to track 0 only.
//
//   ticks   0    240  480  720  960  1200 | 1440 ...  (A again)
//   tune    C4   D4   E4+G4*2   r    F4   |
//   bass    C3*6                          |
TEST(SongNotationReaderTest, ReadsVoicesSectionsAndPlayOrder) {
    const SongNotation song = ReadSongNotation(WithHeader("author: Someone\n"
                                                          "[A]\n"
                                                          "tune: C4 D4 | E4+G4*2 r F4 # end\n"
                                                          "bass: C3*6\n"
                                                          "play: A A\n"),
                                               "test.song");
    EXPECT_EQ(song.title, "Test");
    EXPECT_EQ(song.author, "Someone");
    EXPECT_EQ(song.tickPerTile, 240);
    EXPECT_EQ(song.timeNumerator, 3);
    EXPECT_EQ(song.timeDenominator, 4);
    // The *2 covers both keys of the chord, so each lasts 480 ticks. The rest fills 960 to 1200
    // without leaving an event, and the bar line takes no time.
    const std::vector<Note> once = {
        {0, 240, 60}, {240, 240, 62}, {480, 480, 64}, {480, 480, 67}, {1200, 240, 65}};
    std::vector<Note> tiles = once;
    // One pass of the section is 6 tiles of 240 ticks, so the second pass is the first moved by
    // 1440 and the song ends at 2880.
    for (Note n : once) {
        n.tick += 1440;
        tiles.push_back(n);
    }
    EXPECT_EQ(Notes(song.tiles), tiles);
    EXPECT_EQ(song.arrangement.size(), 12u);  // 5 tune notes and the bass, twice
    EXPECT_EQ(SongEndTick(song), 2880u);
}

TEST(SongNotationReaderTest, PitchesLengthsAndVelocities) {
    // With no sections, a voice named again carries on after its earlier line. The first tiles and
    // melody lines both last 5 tiles, so the C4 tile starts at 5 * 240 = 1200.
    const SongNotation song =
        ReadSongNotation(WithHeader("tiles: r*5\n"
                                    "melody: A0/2 C#4/2 Bb3*3/2 !40 C8/2 c5 r\n"
                                    "tiles: C4*2\n"
                                    "melody: r*2\n"),
                         "p.song");
    // Lengths scale the 240-tick tile: /2 gives 120 and *3/2 gives 360, so Bb3 runs from 240 to
    // 600. A0 and C8 are the piano's end keys, 21 and 108, and the lower-case c5 reads as 72.
    const std::vector<Note> melody = {
        {0, 120, 21}, {120, 120, 61}, {240, 360, 58}, {600, 120, 108}, {720, 240, 72}};
    EXPECT_EQ(Notes(song.arrangement), melody);
    // A velocity mark acts on the notes after it: Bb3 stands before !40 and keeps 96, while C8
    // follows it and gets 40.
    EXPECT_EQ(song.arrangement[2].velocity, 96);
    EXPECT_EQ(song.arrangement[3].velocity, 40);
    EXPECT_EQ(Notes(song.tiles), (std::vector<Note>{{1200, 480, 60}}));
}

// The written file is what the game reads: tempo, metre and both tracks.
TEST(SongNotationReaderTest, MidiFileReadsBackInTheGame) {
    const SongNotation song = ReadSongNotation(
        "tempo: 90\ntime: 6/8\ntile: 1/8\ntune: C4 D4 E4*4\nbass: C3*6\n", "m.song");
    const std::vector<std::uint8_t> bytes = SongNotationToMidi(song);
    MidiData data;
    MidiParser::ParseNotesData(bytes, data);
    // MIDI stores the metre's lower number as a power of two, so 3 stands for 8.
    EXPECT_EQ(data.denominator, 3);
    // The beat follows the metre: 90 quarter notes a minute are 90 * 8 / 4 = 180 eighths.
    EXPECT_FLOAT_EQ(data.beatsPerMinute, 180.0f);  // eighths a minute
    ASSERT_EQ(data.notesData.size(), 2u);
    // Track 0 holds the three tune notes and the one long bass note, track 1 the tune alone.
    EXPECT_EQ(data.notesData[0].size(), 4u);
    EXPECT_EQ(data.notesData[1].size(), 3u);
}

struct BadCase {
    // Ends the generated test's name, so GoogleTest needs it unique and free of spaces and
    // punctuation.
    const char* name;
    std::string text;
    std::string error;  // the whole message, file and line first
};

class SongNotationErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(SongNotationErrorTest, NamesFileAndLine) {
    try {
        ReadSongNotation(GetParam().text, "bad.song");
        // Reached only when the text was read without an error. FAIL also returns, so such a case
        // cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const NotationError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().error);
    }
}

// Line numbers count from the start of the whole text, blank lines included, which is why NoOctave
// reports 7. NoTileNotes has no line, since no single one is to blame. NoteTooLong asks for 2^30
// tiles of 240 ticks, far more than 32-bit ticks can hold, and OddTicks for 240 / 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, SongNotationErrorTest,
    ::testing::Values(
        BadCase{"UnevenVoices", WithHeader("[A]\ntune: C4 D4\nbass: C3*3\n"),
                "bad.song:7: in [A], bass lasts 3 tiles but tune lasts 2"},
        BadCase{"HalfTileInTiles", WithHeader("tune: C4 D4/2 E4/2\n"),
                "bad.song:5: \"D4/2\": a tile note lasts a whole number of tiles"},
        BadCase{"FourKeyTileChord", WithHeader("tiles: C4+E4+G4+C5\n"),
                "bad.song:5: \"C4+E4+G4+C5\": a tile chord has at most 3 keys"},
        BadCase{"NoOctave", WithHeader("\n\ntune: C4 E\n"),
                "bad.song:7: \"E\": \"E\" needs its octave (C4 is middle C)"},
        BadCase{"NotAPitch", WithHeader("tune: H4\n"),
                "bad.song:5: \"H4\": \"H4\" is not a pitch (C4, F#3, Bb2, r for a rest)"},
        BadCase{"OffThePiano", WithHeader("bass: G0\ntune: C4\n"),
                "bad.song:5: \"G0\": G0 is outside the piano (A0 to C8)"},
        BadCase{"AnOctaveOfManyDigits", WithHeader("tune: G1555555555555555555\n"),
                "bad.song:5: \"G1555555555555555555\": G1555555555555555555 is outside the "
                "piano (A0 to C8)"},
        BadCase{"OddTicks", WithHeader("bass: C3/7\ntune: r/7\n"),
                "bad.song:5: \"C3/7\" is not a whole number of ticks (tile 240 ticks)"},
        BadCase{"UnknownVoice", WithHeader("tune: C4\nsoprano: C5\n"),
                "bad.song:6: \"soprano\" is not a voice (tune, tiles, melody, bass, harmony, "
                "inner), and header lines come before the music"},
        BadCase{"UnknownHeader", "tempo: 100\nkey: C\n", "bad.song:2: unknown header \"key\""},
        BadCase{"NoTile", "tempo: 100\ntune: C4\n",
                "bad.song:2: the header needs \"tile:\" (the tile's length, such as 1/8) before "
                "the music"},
        BadCase{"BadTempo", "tempo: fast\n",
                "bad.song:1: tempo is quarter notes a minute, a whole number from 10 to 400"},
        BadCase{"BadTime", "time: 3/5\n", "bad.song:1: time is a signature such as 3/4 or 6/8"},
        BadCase{"PlayUnknownSection", WithHeader("[A]\ntune: C4\nplay: A B\n"),
                "bad.song:7: \"play:\" names [B], which is not written"},
        BadCase{"SectionTwice", WithHeader("[A]\ntune: C4\n[A]\ntune: C4\n"),
                "bad.song:7: section [A] is written twice (line 5)"},
        BadCase{"NoTileNotes", WithHeader("bass: C3\n"),
                "bad.song: the song has no tile notes (a tune or tiles voice)"},
        BadCase{"TileTooLong", "tile: 1024/1\ntune: C4\n",
                "bad.song:1: a tile lasts from one tick to four whole notes"},
        BadCase{"NoteTooLong", WithHeader("tune: C4*1024*1024*1024\n"),
                "bad.song:5: \"C4*1024*1024*1024\" is too long"},
        BadCase{"BadVelocity", WithHeader("tune: !0 C4\n"),
                "bad.song:5: \"!0\": a velocity is !1 to !127"},
        BadCase{"NotAKeyValue", WithHeader("C4 D4\n"),
                "bad.song:5: expected \"name: value\", got \"C4 D4\""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace vandor::keyfall::authoring
