/*
 * Plays whole songs with bots on headless hosts and checks the results: winning, stars, tiles
 * played, score and time. Songs come from a seeded generator or from a packaged MIDI file, and the
 * same song, options and seed must give the same run on a fresh host. Further tests cover
 * listening, replayed touches, continues, the time limit and the match flow, and the last ones
 * check the MIDI conversion and the bot names by themselves.
 */
#include "simulation/Simulation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>

#include "CaseName.h"
#include "PianoSamples.h"
#include "engine/core/Log.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/RunSpeed.h"
#include "simulation/BundleFromMidi.h"
#include "simulation/SyntheticSong.h"

namespace vandor::keyfall::simulation {
namespace {

using backends::headless::HeadlessHost;

SongTileData MixedSong(int count, float bpm, std::uint32_t seed = 11) {
    return SyntheticSong(count, bpm, seed);
}

// A file that cannot be opened gives an empty vector rather than an error, so a wrong path shows
// up later, in the conversion.
std::vector<std::uint8_t> ReadSource(const std::string& relative) {
    std::ifstream in(std::string(KEYFALL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ticks per tile decide how the notes of a MIDI file are cut into tiles; the other settings
// keep their defaults.
SongFileSettings At(int tickPerTile) {
    SongFileSettings settings;
    settings.tickPerTile = tickPerTile;
    return settings;
}

HeadlessHost::Options ScreenOf(int width, int height) {
    HeadlessHost::Options options;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
}

// The song is a plain function pointer, so the lambdas in the list must not capture anything. It
// is built when the test runs, not when the cases are registered.
struct PerfectCase {
    const char* name;
    SongTileData (*song)();
    int screenWidth;
    int screenHeight;
    float fps;
};

// The song is made by a function, so only its description shows.
void PrintTo(const PerfectCase& c, std::ostream* out) {
    *out << c.name << " {screen " << c.screenWidth << " x " << c.screenHeight << ", fps " << c.fps
         << "}";
}

class PerfectRuns : public ::testing::TestWithParam<PerfectCase> {};

TEST_P(PerfectRuns, APerfectPlayerReachesFiveStarsAndWins) {
    const PerfectCase& c = GetParam();
    const SongTileData song = c.song();
    HeadlessHost host(ScreenOf(c.screenWidth, c.screenHeight));
    SimulationOptions options;
    options.fps = c.fps;
    options.minutesPlayed = 100;
    const SimulationResult result = RunSimulation(host, song, options);
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(result.won) << c.name;
    EXPECT_FALSE(result.timedOut) << c.name;
    EXPECT_EQ(result.stars, 5) << c.name;
    // Songs of up to 90 tiles are played twice to fill a run and longer ones once: 40 tiles make a
    // run of 80, while 100 tiles stay 100.
    const int runLength = song.titledata.size() > 90 ? static_cast<int>(song.titledata.size())
                                                     : 2 * static_cast<int>(song.titledata.size());
    EXPECT_EQ(result.tilesPlayed, runLength) << c.name;
    // Each tile is worth at least one point, so the run length is the lower bound of the score.
    EXPECT_GE(result.score, runLength) << c.name;
    EXPECT_GT(result.seconds, 0.0f) << c.name;
}

// The cases reach both sides of the 90 tile limit, and vary the tempo, the screen shape and the
// frame rate. The last one goes through the MIDI conversion instead of the generator.
INSTANTIATE_TEST_SUITE_P(
    Songs, PerfectRuns,
    ::testing::Values(
        PerfectCase{"mixed song, 150 tiles", [] { return MixedSong(150, 100.0f); }, 1080, 1920,
                    60.0f},
        PerfectCase{"short song played twice", [] { return MixedSong(40, 90.0f, 3); }, 1080, 1920,
                    60.0f},
        PerfectCase{"fast song", [] { return MixedSong(120, 220.0f, 5); }, 1080, 1920, 60.0f},
        PerfectCase{"tall screen", [] { return MixedSong(100, 120.0f, 7); }, 1080, 2400, 60.0f},
        PerfectCase{"tablet screen at 30 fps", [] { return MixedSong(100, 120.0f, 8); }, 1536, 2048,
                    30.0f},
        PerfectCase{
            "the sample song",
            [] { return BundleFromMidi(ReadSource("assets/midi/sample_ode.mid"), At(480)); }, 1080,
            1920, 60.0f}),
    tests::NamedCase());

TEST(Simulation, ListenModePlaysTheWholeSongAndScoresNothing) {
    HeadlessHost host;
    SimulationOptions options;
    options.listen = true;
    // The random bot would normally lose, so the win shows that its taps do not matter while
    // listening.
    options.bot = BotKind::Random;
    // The capture must be in place before the run, since it counts a line logged at the end of the
    // song.
    const engine::LogCapture log;
    const SimulationResult result = RunSimulation(host, MixedSong(100, 120.0f), options);
    EXPECT_TRUE(result.won);
    EXPECT_EQ(result.score, 0);
    EXPECT_EQ(result.stars, 0);
    EXPECT_EQ(result.tilesPlayed, 100);
    EXPECT_EQ(log.Count("FULL TILES"), 1u) << "the board asks again every update after the last";
}

TEST(Simulation, ASloppyRunReplayedFromItsTouchesEndsTheSame) {
    const SongTileData song = MixedSong(200, 130.0f);
    for (const BotKind bot : {BotKind::Sloppy, BotKind::Random}) {
        TouchRecording recording;
        SimulationOptions options;
        options.bot = bot;
        options.seed = 42;
        options.record = &recording;
        SimulationResult first;
        {
            HeadlessHost host;
            first = RunSimulation(host, song, options);
        }
        ASSERT_FALSE(recording.Empty());

        // The bot stays at its default because the touches come from the recording. The seed has
        // to be 42 again, or the tiles could lie in other columns than the recorded touches.
        SimulationOptions replay;
        replay.seed = 42;
        replay.replay = &recording;
        // A fresh host keeps state left by the first run out of the second.
        HeadlessHost fresh;
        const SimulationResult again = RunSimulation(fresh, song, replay);
        EXPECT_EQ(again.score, first.score) << BotKindName(bot);
        EXPECT_EQ(again.stars, first.stars);
        EXPECT_EQ(again.tilesPlayed, first.tilesPlayed);
        EXPECT_EQ(again.won, first.won);
        EXPECT_EQ(again.frames, first.frames);
        // Times and speeds are compared with GoogleTest's small float tolerance, whereas frames
        // and counts must match exactly.
        EXPECT_FLOAT_EQ(again.seconds, first.seconds);
        EXPECT_FLOAT_EQ(again.finalSpeed, first.finalSpeed);
    }
}

TEST(Simulation, ImperfectPlayersLoseAtSomePointAndTheSeedDecidesWhere) {
    const SongTileData song = MixedSong(300, 120.0f);
    int losses = 0;
    // Each seed is played on two hosts of its own. Equal tile and frame counts show that the seed
    // alone decides where the run ends, and at least three of the four seeds have to lose.
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SimulationOptions options;
        options.bot = BotKind::Random;
        options.seed = seed;
        HeadlessHost a;
        const SimulationResult first = RunSimulation(a, song, options);
        HeadlessHost b;
        const SimulationResult second = RunSimulation(b, song, options);
        EXPECT_EQ(first.tilesPlayed, second.tilesPlayed) << "seed " << seed;
        EXPECT_EQ(first.frames, second.frames) << "seed " << seed;
        losses += first.won ? 0 : 1;
        EXPECT_LT(first.tilesPlayed, 300 + 1);
    }
    EXPECT_GE(losses, 3) << "one wrong or late tap in 300 is all but certain";
}

TEST(Simulation, ContinuesAreTakenUpToTheConfiguredNumber) {
    SimulationOptions options;
    options.bot = BotKind::Random;
    options.seed = 9;
    options.useContinues = true;
    options.config.maxContinuePerGame = 2;
    HeadlessHost host;
    const SimulationResult result = RunSimulation(host, MixedSong(400, 120.0f), options);
    // A win may come before both continues are spent, so the exact number is demanded of a lost
    // run only.
    EXPECT_LE(result.continuesUsed, 2);
    if (!result.won) {
        EXPECT_EQ(result.continuesUsed, 2) << "a lost run used every continue first";
    }
}

TEST(Simulation, AnUnplayableBundleIsReportedNotRun) {
    SongTileData song = MixedSong(10, 120.0f);
    // A tempo of zero makes the bundle unplayable. The run must be refused before its first frame,
    // with the reason in the error text.
    song.BPM = 0.0f;
    HeadlessHost host;
    const SimulationResult result = RunSimulation(host, song, {});
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(result.frames, 0);
    EXPECT_FALSE(result.won);
}

TEST(Simulation, ARunThatDoesNotEndIsGivenUp) {
    SimulationOptions options;
    // Five seconds are too few for 200 tiles but enough to play some, so the run must end as timed
    // out, without a win yet with tiles counted.
    options.maxSeconds = 5.0f;
    HeadlessHost host;
    const SimulationResult result = RunSimulation(host, MixedSong(200, 120.0f), options);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.won);
    EXPECT_GT(result.tilesPlayed, 0);
}

TEST(Simulation, WithThePianoEveryTapSounds) {
    HeadlessHost host;
    KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES();
    SimulationOptions options;
    options.withPiano = true;
    const SimulationResult result = RunSimulation(host, MixedSong(100, 120.0f), options);
    EXPECT_TRUE(result.won);
    // The song has 100 tiles and the run is won, so there is at least one sound for each tile.
    EXPECT_GE(host.Sound().Plays().size(), 100u);
}

TEST(Simulation, ARunGoesThroughTheMatchFlowWhichAddsItsMinutesToThePlayTime) {
    HeadlessHost host;
    SimulationOptions options;
    options.minutesPlayed = 9;
    const SongTileData song = MixedSong(150, 100.0f);
    const SimulationResult result = RunSimulation(host, song, options);
    ASSERT_TRUE(result.won) << result.error;
    // The run has to last between one and two minutes for the sum below to hold: it adds one full
    // minute, and the 9 minutes already played become 10.
    ASSERT_GT(result.seconds, 60.0f);
    ASSERT_LT(result.seconds, 120.0f);
    EXPECT_EQ(host.Preferences().GetInt(KeyfallGamePlay::kTimePlayInGameKey, 0), 10);

    // The scenes went with the run: the host plays another one the same way.
    const SimulationResult again = RunSimulation(host, song, options);
    // An equal score and tile count on the used host show that the first run left nothing behind
    // that changes the second.
    EXPECT_EQ(again.score, result.score);
    EXPECT_EQ(again.tilesPlayed, result.tilesPlayed);
}

TEST(BundleFromMidi, MakesThePackagedBundleOfASongFile) {
    SongFileSettings settings = At(480);
    settings.name = "Ode";
    settings.storeID = "ode";
    settings.version = 3;
    const SongTileData bundle = BundleFromMidi(ReadSource("assets/midi/sample_ode.mid"), settings);
    ASSERT_NE(bundle.songDataModel, nullptr);
    EXPECT_EQ(bundle.songDataModel->storeID, "ode");
    EXPECT_EQ(bundle.songDataModel->version, 3);
    EXPECT_EQ(bundle.songDataModel->tickPerTile, 480);
    EXPECT_GT(bundle.BPM, 0.0f);
    // The settings name no top speed, so it is derived from the song's own tempo times the factor.
    EXPECT_FLOAT_EQ(bundle.songDataModel->maxBPM, bundle.BPM * kTopSpeedFactor)
        << "stars raise a bare file's speed as far as in the game";
    EXPECT_GT(bundle.tickPerQuarterNote, 0);
    EXPECT_GE(bundle.titledata.size(), 100u);
    // Starts at the second tile because each one is compared with the tile before it. Equal start
    // times are allowed, as two tiles may begin together.
    for (std::size_t i = 1; i < bundle.titledata.size(); ++i) {
        ASSERT_LE(bundle.titledata[i - 1].startTime, bundle.titledata[i].startTime)
            << "in board order";
    }
}

// There are two ways to be refused: bytes that are no MIDI file, and a proper file with zero ticks
// per tile, which cannot be divided into tiles.
TEST(BundleFromMidi, RefusesWhatIsNotASong) {
    const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'm', 'i', 'd', 'i'};
    EXPECT_THROW(BundleFromMidi(garbage, At(480)), BundleError);
    EXPECT_THROW(BundleFromMidi(ReadSource("assets/midi/sample_ode.mid"), At(0)), BundleError);
}

TEST(Bot, NamesRoundTrip) {
    for (const BotKind kind : {BotKind::Perfect, BotKind::Random, BotKind::Sloppy}) {
        // The parser returns an optional, which equals the kind only if it holds a value, so an
        // unrecognised name fails here too.
        EXPECT_EQ(ParseBotKind(BotKindName(kind)), kind);
    }
    EXPECT_FALSE(ParseBotKind("lucky").has_value());
}

TEST(Bot, AnUnknownNameIsAnsweredWithEveryBotThereIs) {
    const std::string message = UnknownBotMessage("lucky");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the message begins with this text.
    EXPECT_EQ(message.rfind("unknown bot 'lucky' (", 0), 0u) << message;
    for (const BotKind kind : {BotKind::Perfect, BotKind::Random, BotKind::Sloppy}) {
        EXPECT_NE(message.find(BotKindName(kind)), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace vandor::keyfall::simulation
