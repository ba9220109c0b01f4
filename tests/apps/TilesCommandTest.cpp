#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "CliTestSupport.h"
#include "gameplay/rules/RunSpeed.h"
#include "loading/MidiWriter.h"
#include "records/RecordJson.h"

namespace vandor::cli {
namespace {

namespace fs = std::filesystem;

using keyfall::ReadRecord;
using keyfall::SongTileData;
using keyfall::TileType;

struct TilesFixture : CliFixture {
    // keyfall-cli tiles <song> <arguments>.
    ToolRun Tiles(const fs::path& song, const std::string& arguments) {
        return RunCli("tiles " + Quoted(song) + " " + arguments);
    }
};

// Division 384, 0.6 s a quarter note, 3/8: BPM 200, as it counts eighths. One tile is a quarter
// note (384 ticks, taps from 336 to 432).
//
//   beat      0    1    2    3    4    5    6    7
//   tiles     C    D    E+G  F-------  e    C         e: too short for a tile
//                                 A
//   playback  C2   C2   C2   C2   C2   C2   C2   C2
//
// Eight tile-track notes give seven tiles: five single taps, the two halves of the E+G pair,
// one long tile. F outlasts A, so the file lists A first: only the sort puts F's tile before
// A's. The last playback note ends at beat 8, 4.8 s in.
constexpr int kDivision = 384;
constexpr int kTiles = 7;

std::vector<std::uint8_t> ShortSong() {
    keyfall::MidiTrackSpec playback{{}, 600000, std::make_pair(3, 3)};
    for (std::uint32_t beat = 0; beat < 8; ++beat) {
        playback.notes.push_back({beat * kDivision, kDivision, 36, 80});
    }
    keyfall::MidiTrackSpec melody;
    melody.notes = {{0 * kDivision, kDivision, 60, 100}, {1 * kDivision, kDivision, 62, 100},
                    {2 * kDivision, kDivision, 64, 100}, {2 * kDivision, kDivision, 67, 100},
                    {3 * kDivision, 900, 65, 100},       {4 * kDivision, kDivision, 69, 100},
                    {5 * kDivision, 100, 64, 100},       {6 * kDivision, kDivision, 60, 100}};
    return keyfall::WriteMidiFile({playback, melody}, kDivision);
}

std::string TickPerTile() {
    return "--tick-per-tile " + std::to_string(kDivision);
}

void ExpectLine(const std::string& output, const std::string& pattern) {
    EXPECT_TRUE(std::regex_search(output, std::regex(pattern)))
        << "no line matching /" << pattern << "/ in:\n"
        << output;
}

TEST_F(TilesFixture, PrintsTheSongSummaryAndSucceeds) {
    const ToolRun run = Tiles(Write("song.mid", ShortSong()), TickPerTile());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectLine(run.out, R"(track 0 \(playback\):\s+8 notes)");
    ExpectLine(run.out, R"(track 1 \(tiles\):\s+8 notes)");
    ExpectLine(run.out, R"(BPM 200\b)");
    ExpectLine(run.out, R"(division 384 )");
    ExpectLine(run.out, R"(denominator 3\b)");
    ExpectLine(run.out, R"(tiles: 7 \(type: Normal 6, LongNote 1; subType: Normal 5, Dual 2\))");
    ExpectLine(run.out, R"(song length 4\.8 s)");
}

// What -o - must carry besides the tiles, for the options given.
struct BundleCase {
    const char* name;
    std::string options;
    std::string storeID;
    int version;
    float speedModifier;
    float maxBPM;
};

void PrintTo(const BundleCase& c, std::ostream* out) {
    *out << c.name << " {options \"" << c.options << "\"; want storeID " << c.storeID
         << ", version " << c.version << ", speedModifier " << c.speedModifier << ", maxBPM "
         << c.maxBPM << "}";
}

class BundleOnStandardOutput : public TilesFixture,
                               public ::testing::WithParamInterface<BundleCase> {};

TEST_P(BundleOnStandardOutput, ReadsBackWithEveryFieldAsGiven) {
    const BundleCase& want = GetParam();
    const ToolRun run =
        Tiles(Write("ode.mid", ShortSong()), TickPerTile() + " " + want.options + " -o -");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Standard output is the document alone: the summary moves to standard error.
    std::string error;
    const std::optional<SongTileData> bundle = ReadRecord<SongTileData>(run.out, &error);
    ASSERT_TRUE(bundle.has_value()) << error << "\n" << run.out;
    ExpectLine(run.err, R"(tiles: 7 \()");

    EXPECT_EQ(bundle->BPM, 200.0f);
    EXPECT_EQ(bundle->tickPerQuarterNote, kDivision);
    EXPECT_EQ(bundle->denominator, 3);
    ASSERT_NE(bundle->songDataModel, nullptr);
    EXPECT_EQ(bundle->songDataModel->storeID, want.storeID);
    EXPECT_EQ(bundle->songDataModel->version, want.version);
    EXPECT_EQ(bundle->songDataModel->tickPerTile, kDivision);
    EXPECT_EQ(bundle->songDataModel->speedModifier, want.speedModifier);
    EXPECT_EQ(bundle->songDataModel->maxBPM, want.maxBPM);

    std::map<TileType, int> types;
    for (const auto& tile : bundle->titledata) {
        ++types[tile.type];
    }
    ASSERT_EQ(bundle->titledata.size(), static_cast<std::size_t>(kTiles));
    EXPECT_EQ(types[TileType::Normal], 6);
    EXPECT_EQ(types[TileType::LongNote], 1);
    EXPECT_TRUE(
        std::is_sorted(bundle->titledata.begin(), bundle->titledata.end(),
                       [](const auto& a, const auto& b) { return a.startTime < b.startTime; }))
        << "tiles out of time order: the tracks were not sorted";
}

INSTANTIATE_TEST_SUITE_P(
    Options, BundleOnStandardOutput,
    ::testing::Values(
        // The file name is the storeID; stars may raise the file's tempo as far as in the game.
        BundleCase{"Defaults", "", "ode", 1, 1.0f, 200.0f * keyfall::kTopSpeedFactor},
        BundleCase{"AllGiven",
                   "--store-id ode_v2 --song-version 7 --speed-modifier 1.25 --max-bpm 150",
                   "ode_v2", 7, 1.25f, 150.0f},
        // A top tempo below the file's is kept as given.
        BundleCase{"SlowTop", "--max-bpm 80.5 --speed-modifier 0.75", "ode", 1, 0.75f, 80.5f}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TilesFixture, OutputFileHoldsTheSameBundle) {
    const fs::path song = Write("ode.mid", ShortSong());
    const std::string options = TickPerTile() + " --store-id ode --song-version 4 --max-bpm 120";
    const ToolRun piped = Tiles(song, options + " -o -");
    ASSERT_EQ(piped.exitCode, 0) << piped.err;

    const fs::path bundlePath = folder / "songs" / "ode.json";
    fs::create_directories(bundlePath.parent_path());
    const ToolRun written = Tiles(song, options + " -o " + Quoted(bundlePath));
    ASSERT_EQ(written.exitCode, 0) << written.err;
    ExpectLine(written.out, R"(tiles: 7 \()");

    const std::string text = ReadBytes(bundlePath);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text + "\n", piped.out);
    const auto bundle = ReadRecord<SongTileData>(text);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->songDataModel->version, 4);
    EXPECT_EQ(bundle->songDataModel->maxBPM, 120.0f);
    EXPECT_EQ(bundle->titledata.size(), static_cast<std::size_t>(kTiles));
}

// Files the command must refuse, with the reason on standard error and no bundle written.
struct RefusedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // a pattern the message must match
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name << " {" << c.bytes.size() << " bytes; want reason /" << c.reason << "/}";
}

class RefusedSong : public TilesFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSong, PrintsTheReasonAndFails) {
    const fs::path bundlePath = folder / "never.json";
    const ToolRun run =
        Tiles(Write("song.mid", GetParam().bytes), TickPerTile() + " -o " + Quoted(bundlePath));
    EXPECT_NE(run.exitCode, 0);
    ExpectLine(run.err, std::string("is not a playable song: .*") + GetParam().reason);
    EXPECT_FALSE(fs::exists(bundlePath));
}

std::vector<std::uint8_t> OneTrackSong() {
    keyfall::MidiTrackSpec only{
        {{0, kDivision, 60, 100}, {kDivision, kDivision, 62, 100}}, 500000, std::nullopt};
    return keyfall::WriteMidiFile({only}, kDivision);
}

std::vector<std::uint8_t> TextBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedSong,
    ::testing::Values(RefusedCase{"PlainText", TextBytes("just some words, not a song\n"), R"(\S)"},
                      RefusedCase{"Empty", {}, R"(\S)"},
                      RefusedCase{"OneTrack", OneTrackSong(), "1 track"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TilesFixture, AMissingFileFailsWithItsName) {
    const ToolRun run = Tiles(folder / "absent.mid", TickPerTile());
    EXPECT_NE(run.exitCode, 0);
    ExpectLine(run.err, "cannot read .*absent\\.mid");
}

}  // namespace
}  // namespace vandor::cli
