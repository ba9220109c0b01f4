/*
 * Checks that a recorded run survives being written as JSON text and as a file, and that damaged
 * text, a changed song or an unusable path is refused with a message naming the cause. One
 * filled-in sample feeds the round trips and is also the text that the damage cases edit. The song
 * check works on a tile bundle instead, changed one property at a time.
 */
#include "gameplay/run/Replay.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <sys/stat.h>

#include "CaseName.h"
#include "gameplay/run/ReplayFile.h"

namespace vandor::keyfall {
namespace {

using platform::TouchPhase;

Replay Sample() {
    Replay replay;
    replay.song = {.id = "ode",
                   .version = 3,
                   .tiles = "00112233aabbccdd",
                   .source = ReplaySong::Source::SongFile,
                   .path = "/songs/ode.mid",
                   .tickPerTile = 240,
                   .maxBpm = 204.0f};
    // Above 2147483647, the largest signed 32-bit value, so a reader that went through a signed
    // int would not give this seed back.
    replay.seed = 4000000000u;
    replay.runSeed = 17u;
    replay.settings = {.fps = 59.94f,
                       .screenWidth = 540,
                       .screenHeight = 960,
                       .listen = false,
                       .continues = true,
                       .minutesPlayed = 12,
                       .skin = 2,
                       .config = "tuned.json"};
    replay.pauses = {{40, true}, {95, false}};
    // Frames never decrease, as the reader demands, but several touches may share one: fingers 1
    // and 2 both begin on frame 50. The coordinates include a negative, a very large and a very
    // small value to test how floats are written.
    replay.touches = {{12, 0, TouchPhase::Began, {136.1f, 240.3f}},
                      {13, 0, TouchPhase::Ended, {136.1f, 240.3f}},
                      {50, 1, TouchPhase::Began, {0.1f, 1e6f}},
                      {50, 2, TouchPhase::Began, {-3.5f, 1.0e-3f}},
                      {51, 1, TouchPhase::Stationary, {0.1f, 1e6f}},
                      {52, 1, TouchPhase::Moved, {7.0f, 8.0f}},
                      {52, 2, TouchPhase::Canceled, {-3.5f, 1.0e-3f}}};
    return replay;
}

TEST(Replay, EveryFieldSurvivesTheText) {
    const Replay replay = Sample();
    std::string error;
    const auto back = ReplayFromJson(ReplayToJson(replay), &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, replay);

    // The run seed is optional. A replay without one must come back without one, not with a zero.
    Replay plain = replay;
    plain.runSeed.reset();
    const auto again = ReplayFromJson(ReplayToJson(plain), &error);
    ASSERT_TRUE(again.has_value()) << error;
    EXPECT_FALSE(again->runSeed.has_value());
}

// The edit is made on the compact text ReplayToJson writes, so `from` has to match its spacing and
// number format exactly, as in 59.94 or 136.1.
struct DamageCase {
    std::string name;
    std::string from;  // replaced in the sample's text...
    std::string to;    // ...by this
    std::string says;  // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase. It shows the edit when a case fails.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name << " {\"" << c.from << "\" -> \"" << c.to << "\"}";
}

class DamagedReplay : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedReplay, IsRefusedWithAReason) {
    const DamageCase& c = GetParam();
    std::string text = ReplayToJson(Sample());
    const auto at = text.find(c.from);
    // Stops a case whose text no longer occurs in the sample; without this, replace would be
    // called with npos and throw std::out_of_range.
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, c.from.size(), c.to);
    std::string error;
    EXPECT_FALSE(ReplayFromJson(text, &error).has_value());
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
}

// Each edit replaces the first match and breaks one rule. For order, the touch on frame 13 is
// moved to 11, behind the one on frame 12 before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedReplay,
    ::testing::Values(
        DamageCase{"cut short", "[52,2,", "[52", "not JSON"},
        DamageCase{"another format", "\"format\":1", "\"format\":2", "format 2"},
        DamageCase{"no touches", "\"touches\"", "\"touchez\"", "no \"touches\""},
        DamageCase{"a touch without its place", "[13,0,\"e\",136.1,240.3]", "[13,0,\"e\"]",
                   "not [frame, finger, phase, x, y]"},
        DamageCase{"an unknown phase", "[13,0,\"e\"", "[13,0,\"q\"", "unknown touch phase"},
        DamageCase{"touches out of order", "[13,0,\"e\"", "[11,0,\"e\"", "frame order"},
        DamageCase{"a seed as text", "\"seed\":4000000000", "\"seed\":\"4\"", "\"seed\""},
        DamageCase{"a negative seed", "\"seed\":4000000000", "\"seed\":-4", "\"seed\""},
        DamageCase{"no frame rate", "\"fps\":59.94", "\"fps\":0", "frame rate"},
        DamageCase{"an unknown song source", "\"song file\"", "\"radio\"", "song source"},
        DamageCase{"a pause without its state", "[40,true]", "[40]", "not [frame, paused]"}),
    tests::NamedCase());

TEST(Replay, IsRefusedForAnotherSongVersionOrTiles) {
    SongTileData bundle;
    bundle.songDataModel = std::make_shared<SongDataModel>();
    bundle.songDataModel->storeID = "ode";
    bundle.songDataModel->version = 3;
    bundle.titledata.resize(2);
    bundle.titledata[1].durationInTicks = 480;
    Replay replay;
    replay.song = DescribeSong(bundle);
    EXPECT_FALSE(ReplayMismatch(replay, bundle).has_value());

    bundle.songDataModel->version = 4;
    EXPECT_EQ(ReplayMismatch(replay, bundle),
              "the replay is of version 3 of \"ode\", this is version 4");
    // The version is put back so that the tiles are the one difference left for the next check.
    bundle.songDataModel->version = 3;
    bundle.titledata[1].notes.push_back({.nodeID = 61});
    EXPECT_EQ(ReplayMismatch(replay, bundle),
              "the tiles of \"ode\" are not the ones the replay was played on");
    // The added note is still there, so this also shows that a different song is reported ahead of
    // different tiles.
    bundle.songDataModel->storeID = "march";
    EXPECT_EQ(ReplayMismatch(replay, bundle), "the replay is of song \"ode\", not \"march\"");
}

class ReplayFileTest : public ::testing::Test {
  protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("keyfall-replayfile-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(ReplayFileTest, RoundTripsAndRefusesWhatIsNotAReplayFile) {
    const std::string path = (folder / "run.json").string();
    std::string error;
    ASSERT_TRUE(SaveReplayFile(path, Sample(), &error)) << error;
    const auto back = LoadReplayFile(path, &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, Sample());

    EXPECT_FALSE(LoadReplayFile((folder / "missing.json").string(), &error));
    EXPECT_EQ(error, "no replay file " + (folder / "missing.json").string());
    EXPECT_FALSE(LoadReplayFile(folder.string(), &error));
    EXPECT_EQ(error, folder.string() + " is not a regular file");
    // Opening a FIFO waits for the other end, and nobody opens it here. Loading and saving must
    // therefore both look at the kind of file before they open it, or the test would hang.
    const std::string fifo = (folder / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(LoadReplayFile(fifo, &error)) << "a FIFO must not block the read";
    EXPECT_EQ(error, fifo + " is not a regular file");
    EXPECT_FALSE(SaveReplayFile(fifo, Sample(), &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

    // The temporary stream closes at the end of this statement, so the cut text is on disk before
    // the load reads it.
    std::ofstream(path, std::ios::trunc) << "{\"format\":1,";
    EXPECT_FALSE(LoadReplayFile(path, &error));
    EXPECT_EQ(error, path + " is not a usable replay: not JSON (cut short or damaged)");
    // Saving does not create the folders missing from the path.
    EXPECT_FALSE(
        SaveReplayFile((folder / "no" / "such" / "folder.json").string(), Sample(), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
}  // namespace vandor::keyfall
