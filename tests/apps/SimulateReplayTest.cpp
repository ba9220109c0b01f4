// keyfall-cli simulate --record and --replay, run as a user would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "loading/SongFile.h"

namespace vandor::cli {
namespace {

// Built from the source directory named at compile time, so the tests find the song whatever
// folder they are started in.
const std::filesystem::path kSampleSong =
    std::filesystem::path(KEYFALL_SOURCE_DIR) / "assets" / "midi" / "sample_ode.mid";

// The name a song file goes by: its content and its tick per tile.
std::string SampleSongId(int tickPerTile) {
    std::ifstream in(kSampleSong, std::ios::binary);
    // The extra parentheses around the first iterator keep C++ from reading this line as a
    // function declaration. The identity covers the bytes, hence the binary stream.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return keyfall::SongFileIdentity(bytes, tickPerTile);
}

struct SimulateReplay : CliFixture {
    // A sloppy run of the sample song, recorded; its --json line.
    std::string Record(const std::filesystem::path& replay) {
        // The tile length of 480 becomes part of the song's identity in the replay, which is why
        // the refusal messages below expect SampleSongId(480).
        const ToolRun run =
            RunCli("simulate " + Quoted(kSampleSong) +
                   " --tick-per-tile 480 --bot sloppy --seed 3 --json --record " + Quoted(replay));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }
    // Replaces the first occurrence of a text and rewrites the whole file. If the text is absent,
    // the assertion records a failure and returns from Edit alone: the file stays as it was and
    // the calling test goes on.
    void Edit(const std::filesystem::path& file, const std::string& from, const std::string& to) {
        std::string text = ReadBytes(file);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << text.substr(0, 300);
        text.replace(at, from.size(), to);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(SimulateReplay, AReplayFilePlaysTheRecordedRunAgain) {
    const auto replay = folder / "run.json";
    const std::string recorded = Record(replay);
    // A failed Record does not stop the test, so this check does. Otherwise two empty outputs
    // could compare equal below.
    ASSERT_NE(recorded.find("\"result\""), std::string::npos) << recorded;

    // From another folder: the replay names its song by its full path.
    const ToolRun again = RunCli("simulate --replay " + Quoted(replay) + " --json");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, recorded);

    // The replayed run recorded again is the same replay.
    const auto copy = folder / "again.json";
    ASSERT_EQ(RunCli("simulate --replay " + Quoted(replay) + " --record " + Quoted(copy)).exitCode,
              0);
    EXPECT_EQ(ReadBytes(copy), ReadBytes(replay));
}

TEST_F(SimulateReplay, AReplayForAnotherVersionOrADamagedFileIsRefused) {
    const auto replay = folder / "run.json";
    Record(replay);
    // Changes the version and nothing else, so the song still matches and the refusal must come
    // from the version check.
    Edit(replay, "\"version\":1", "\"version\":2");
    ToolRun run = RunCli("simulate --replay " + Quoted(replay) + " --json");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "keyfall-cli simulate: cannot play " + replay.string() +
                           ": the replay is of version 2 of \"" + SampleSongId(480) +
                           "\", this is version 1\n");

    Edit(replay, "\"version\":2", "\"version\":1");
    // With the version back at 1, dropping one opening bracket leaves the brackets unbalanced, so
    // the file no longer parses as JSON at all.
    Edit(replay, "\"touches\":[[", "\"touches\":[");
    run = RunCli("simulate --replay " + Quoted(replay) + " --json");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "keyfall-cli simulate: " + replay.string() +
                           " is not a usable replay: not JSON (cut short or damaged)\n");

    run = RunCli("simulate --replay " + Quoted(folder / "none.json"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "keyfall-cli simulate: no replay file " + (folder / "none.json").string() + "\n");
}

// The same file gives a different identity at 240 ticks per tile than at 480, so the mismatch is
// reported as another song, not as a wrong option.
TEST_F(SimulateReplay, AReplayOnTheSameSongAtAnotherTileLengthIsRefused) {
    const auto replay = folder / "run.json";
    Record(replay);
    const ToolRun run = RunCli("simulate " + Quoted(kSampleSong) +
                               " --tick-per-tile 240 --replay " + Quoted(replay));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "keyfall-cli simulate: cannot play " + replay.string() +
                           ": the replay is of song \"" + SampleSongId(480) + "\", not \"" +
                           SampleSongId(240) + "\"\n");
}

}  // namespace
}  // namespace vandor::cli
