// Runs written to a replay file and played again from it on a fresh host.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "CaseName.h"
#include "gameplay/run/ReplayFile.h"
#include "simulation/Simulation.h"
#include "simulation/SyntheticSong.h"

namespace vandor::keyfall {

// Judgements print as their fields when two logs differ.
void PrintTo(const JudgementLog::Entry& entry, std::ostream* out) {
    *out << "{frame " << entry.frame << ", kind " << static_cast<int>(entry.kind) << ", tile "
         << entry.tile << ", column " << entry.column << "}";
}

namespace simulation {
namespace {

using backends::headless::HeadlessHost;

// An empty runSeed leaves that option unset for the run. The screen size and frame rate belong to
// the case because the replay stores them and the second host is built from them.
struct ReplayCase {
    std::string name;
    BotKind bot;
    std::uint32_t seed;
    std::optional<std::uint32_t> runSeed;
    bool continues;
    int screenWidth;
    int screenHeight;
    float fps;
};

// Without this overload GoogleTest would show a failing parameter as raw bytes. It must stay in
// the namespace of ReplayCase to be found.
void PrintTo(const ReplayCase& c, std::ostream* out) {
    *out << c.name << " {" << BotKindName(c.bot) << " bot, seed " << c.seed << ", " << c.screenWidth
         << "x" << c.screenHeight << " at " << c.fps << " fps}";
}

HeadlessHost::Options HostOf(int width, int height, float fps) {
    HeadlessHost::Options options;
    options.screenWidth = width;
    options.screenHeight = height;
    options.fps = fps;
    return options;
}

class ReplayRun : public ::testing::TestWithParam<ReplayCase> {
  protected:
    // The process id keeps test processes that run at the same time from writing to one another's
    // file. Within a process the tests run in turn and reuse the path.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("keyfall-replay-" + std::to_string(::getpid()) + ".json");
    // Removing a file that does not exist is no error, so a test that failed before saving is
    // cleaned up the same way.
    void TearDown() override { std::filesystem::remove(file); }
};

TEST_P(ReplayRun, PlaysTheSameJudgementsAgainFromTheFile) {
    const ReplayCase& c = GetParam();
    const SongTileData song = SyntheticSong(160, 140.0f, 5);
    SimulationOptions options;
    options.bot = c.bot;
    options.seed = c.seed;
    options.runSeed = c.runSeed;
    options.useContinues = c.continues;
    options.fps = c.fps;
    Replay written;
    // The run writes through this pointer, so the replay is declared outside the block and
    // outlives the host.
    options.writeReplay = &written;
    SimulationResult first;
    {
        HeadlessHost host(HostOf(c.screenWidth, c.screenHeight, c.fps));
        first = RunSimulation(host, song, options);
    }
    ASSERT_TRUE(first.error.empty()) << first.error;
    // An empty recording or an empty judgement log would make the comparisons below pass without
    // showing anything.
    ASSERT_FALSE(written.touches.empty());
    ASSERT_GT(first.judgements.size(), 2u);
    std::string error;
    ASSERT_TRUE(SaveReplayFile(file.string(), written, &error)) << error;

    const auto loaded = LoadReplayFile(file.string(), &error);
    ASSERT_TRUE(loaded.has_value()) << error;
    EXPECT_EQ(*loaded, written) << "the file keeps every field";
    // No value means that the replay belongs to this song.
    EXPECT_FALSE(ReplayMismatch(*loaded, song).has_value());
    // The second host takes its screen and frame rate from the loaded file, not from the case, so
    // a setting lost in saving would change the run.
    HeadlessHost fresh(
        HostOf(loaded->settings.screenWidth, loaded->settings.screenHeight, loaded->settings.fps));
    const SimulationResult again = RunSimulation(fresh, song, ReplayOptions(*loaded));
    EXPECT_EQ(again.judgements, first.judgements);
    EXPECT_EQ(again.score, first.score);
    EXPECT_EQ(again.won, first.won);
    EXPECT_EQ(again.continuesUsed, first.continuesUsed);
    EXPECT_EQ(again.frames, first.frames);
}

// The cases vary one concern at a time: missed or wrong taps, continues within a run, a separate
// run seed, and a screen and frame rate other than 1080 x 1920 at 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRun,
    ::testing::Values(ReplayCase{"a sloppy run", BotKind::Sloppy, 42, std::nullopt, false, 1080,
                                 1920, 60.0f},
                      ReplayCase{"a random run with continues", BotKind::Random, 3, std::nullopt,
                                 true, 1080, 1920, 60.0f},
                      ReplayCase{"a run seeded again before it starts", BotKind::Sloppy, 9, 1234u,
                                 false, 1080, 1920, 60.0f},
                      ReplayCase{"a perfect run on a smaller screen at 144 fps", BotKind::Perfect,
                                 8, std::nullopt, false, 720, 1280, 144.0f}),
    tests::NamedCase());

// A desktop run may be paused (the window went away): the pause is part of the run.
TEST(ReplayRun, PausesArePlayedAgainAtTheirFrames) {
    const SongTileData song = SyntheticSong(120, 130.0f, 5);
    SimulationOptions options;
    options.bot = BotKind::Perfect;
    Replay recorded;
    options.writeReplay = &recorded;
    SimulationResult plain;
    {
        HeadlessHost host;
        plain = RunSimulation(host, song, options);
    }
    Replay paused = recorded;
    // The bot's recording has no pause of its own, so one is put in by hand: it begins at frame
    // 400 and ends at frame 460, with the touches left at their recorded frames.
    paused.pauses = {{400, true}, {460, false}};
    SimulationOptions withPause = ReplayOptions(paused);
    Replay rewritten;
    // Recording during a replay must carry the pauses over into the new recording, which is then
    // the one played again.
    withPause.writeReplay = &rewritten;
    SimulationResult first;
    {
        HeadlessHost host;
        first = RunSimulation(host, song, withPause);
    }
    // If the pause had no effect on the judgements, the equality at the end would prove nothing
    // about pauses.
    EXPECT_NE(first.judgements, plain.judgements) << "the pause changed nothing";
    EXPECT_EQ(rewritten.pauses, paused.pauses);
    std::string error;
    // The recording goes through its JSON text here, without a file, so the pauses have to survive
    // the conversion both ways.
    const auto text = ReplayFromJson(ReplayToJson(rewritten), &error);
    ASSERT_TRUE(text.has_value()) << error;
    HeadlessHost fresh;
    const SimulationResult again = RunSimulation(fresh, song, ReplayOptions(*text));
    EXPECT_EQ(again.judgements, first.judgements);
}

TEST(ReplayRun, TheRunSeedDecidesTheColumns) {
    const SongTileData song = SyntheticSong(60, 120.0f, 5);
    // Collects the horizontal board position of each touch that begins. The bot taps where the
    // tiles are, so these positions show the columns the run chose; moves and releases are left
    // out because they add no new tile.
    const auto tapsAcross = [&](std::optional<std::uint32_t> runSeed) {
        SimulationOptions options;
        options.bot = BotKind::Perfect;
        options.runSeed = runSeed;
        Replay replay;
        options.writeReplay = &replay;
        HeadlessHost host;
        RunSimulation(host, song, options);
        std::vector<float> columns;
        for (const ReplayTouch& touch : replay.touches) {
            if (touch.phase == platform::TouchPhase::Began) {
                columns.push_back(touch.board.x);
            }
        }
        return columns;
    };
    // The first pair shows that equal seeds repeat the columns. Only then does the difference
    // between 77 and 78 say something about the seed rather than about chance.
    EXPECT_EQ(tapsAcross(77u), tapsAcross(77u));
    EXPECT_NE(tapsAcross(77u), tapsAcross(78u));
}

}  // namespace
}  // namespace simulation
}  // namespace vandor::keyfall
