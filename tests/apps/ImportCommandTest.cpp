// keyfall-cli song and import as an author runs them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "loading/MidiWriter.h"

namespace vandor::cli {
namespace {

namespace fs = std::filesystem;
using keyfall::MidiTrackSpec;

// One byte per char with no terminator, the form the fixture's Write takes.
std::vector<std::uint8_t> AsBytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A one-track piano file: an eighth-note tune over held bass notes.
std::vector<std::uint8_t> PianoFile() {
    // At 480 ticks a quarter note, the tune moves in steps of 240. A bass note starts at every
    // fourth step and lasts 960 ticks, exactly until the next one. That gives 48 tune notes on
    // keys 72 to 76 over 12 bass notes on key 48, and the import test relies on these counts.
    MidiTrackSpec piano{{}, 500000, std::pair{4, 2}};
    for (std::uint32_t i = 0; i < 48; ++i) {
        piano.notes.push_back({i * 240, 240, 72 + static_cast<int>(i % 5), 100});
        if (i % 4 == 0) {
            piano.notes.push_back({i * 240, 960, 48, 70});
        }
    }
    return keyfall::WriteMidiFile({piano}, 480);
}

using ImportCommandTest = CliFixture;

// No track is named, so the import has to find the tune inside the single track: 48 of its 60
// notes. Nothing creates the "out" folder beforehand, so the command must make it for the song to
// exist.
TEST_F(ImportCommandTest, ImportsAFileTheGameThenPlays) {
    const fs::path input = Write("tune.mid", PianoFile());
    const fs::path song = folder / "out" / "song.mid";
    const ToolRun run = RunCli("import " + Quoted(input) + " -o " + Quoted(song));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("melody: the top voice, 48 notes"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\ntickPerTile: 240\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("difficulty: 48 tiles"), std::string::npos) << run.out;
    ASSERT_TRUE(fs::is_regular_file(song));

    // The tile length is the 240 the import printed; if PianoFile's note spacing changes, the two
    // have to change together.
    const ToolRun played =
        RunCli("simulate " + Quoted(song) + " --tick-per-tile 240 --json --minutes-played 60");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_NE(played.out.find("\"result\":\"win\""), std::string::npos) << played.out;
}

// A file timed in frames a second, its melody on a track of its own: the game refuses the
// file, and the import makes it a song the game reads and the bot wins.
TEST_F(ImportCommandTest, ASmpteFileWithAMelodyTrackBecomesASongTheGameReads) {
    // Neither track sets a tempo: the time of a tick comes from the file's division alone.
    MidiTrackSpec bass;
    MidiTrackSpec melody;
    for (std::uint32_t i = 0; i < 32; ++i) {
        // 25 frames of 40 ticks: 1000 ticks a second, a note every half second.
        melody.notes.push_back({i * 500, 500, 72 + static_cast<int>(i % 4), 100});
        if (i % 2 == 0) {
            bass.notes.push_back({i * 500, 1000, 48, 70});
        }
    }
    // The division's high byte, 0xE7, is -25 as a signed byte, the SMPTE mark for 25 frames a
    // second; the low byte, 0x28, is the 40 ticks in each. The tracks' order here gives the bass
    // number 0 and the melody number 1.
    const fs::path input = Write("frames.mid", keyfall::WriteMidiFile({bass, melody}, 0xE728));
    const ToolRun refused = RunCli("tiles " + Quoted(input) + " --tick-per-tile 480");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("SMPTE timing"), std::string::npos) << refused.err;

    const fs::path song = folder / "song.mid";
    const ToolRun run = RunCli("import " + Quoted(input) + " --melody-track 1 -o " + Quoted(song));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 32 melody notes and 16 bass notes, one under every second melody note, make the 48.
    EXPECT_NE(run.out.find("2 tracks, 48 notes, SMPTE timing converted"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("melody: track 1, 32 notes"), std::string::npos) << run.out;
    // The input's notes lie 500 ticks apart, but the written song has its own timing, so simulate
    // below takes this printed 480.
    EXPECT_NE(run.out.find("\ntickPerTile: 480\n"), std::string::npos) << run.out;
    const ToolRun played =
        RunCli("simulate " + Quoted(song) + " --tick-per-tile 480 --json --minutes-played 60");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_NE(played.out.find("\"result\":\"win\""), std::string::npos) << played.out;
}

// Exit code 1 is for a file that can't be used as asked, 2 for options that are wrong whatever the
// file holds. The whole error text is compared, so an extra line fails too. All cases share one
// output path, which must still be absent after each.
TEST_F(ImportCommandTest, MistakesEndWithOneLine) {
    const fs::path input = Write("tune.mid", PianoFile());
    const fs::path text = Write("notes.txt", AsBytes("not music"));
    const std::string out = " -o " + Quoted(folder / "x.mid");
    const struct {
        std::string arguments;
        int exitCode;
        std::string error;
    } cases[] = {
        {"import " + Quoted(text) + out, 1,
         "keyfall-cli import: " + text.string() +
             " cannot be imported: not a MIDI file we can read: Not a valid midi file!\n"},
        {"import " + Quoted(input) + out + " --melody-track 3", 1,
         "keyfall-cli import: " + input.string() +
             " cannot be imported: it has no track 3 (its tracks are 0 to 0)\n"},
        {"import " + Quoted(input) + out + " --melody-track 0 --melody auto", 2,
         "keyfall-cli import: give --melody-track N or --melody auto, not both\n"},
        {"import " + Quoted(input) + out + " --melody top", 2,
         "keyfall-cli import: --melody takes only auto (or give --melody-track N)\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.err, c.error) << c.arguments;
        EXPECT_FALSE(fs::exists(folder / "x.mid")) << c.arguments;
    }
}

// A tile of 1/4 comes out as 480 ticks, one quarter note of the written file.
TEST_F(ImportCommandTest, TheSongCommandWritesTheNotationsMidiOrNamesTheLine) {
    const fs::path source =
        Write("s.song", AsBytes("tempo: 100\ntime: 4/4\ntile: 1/4\ntune: C4 D4 E4 F4\n"));
    const ToolRun run = RunCli("song " + Quoted(source) + " -o " + Quoted(folder / "s.mid"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\ntickPerTile: 480\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(folder / "s.mid"));

    const fs::path broken = Write("b.song", AsBytes("tempo: 100\ntile: 1/4\ntune: C4 Q4\n"));
    const ToolRun failed = RunCli("song " + Quoted(broken) + " -o " + Quoted(folder / "b.mid"));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "keyfall-cli song: " + broken.string() +
                              ":3: \"Q4\": \"Q4\" is not a pitch (C4, F#3, Bb2, r for a rest)\n");
    EXPECT_FALSE(fs::exists(folder / "b.mid"));
}

}  // namespace
}  // namespace vandor::cli
