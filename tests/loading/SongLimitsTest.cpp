// Songs and bundles whose values would make a run that cannot be played or never ends, or a
// load that eats the device's memory, are refused on load with a message that names the field.

#include "loading/SongLimits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "CaseName.h"
#include "backends/common/DiskResources.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "loading/MidiWriter.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "loading/SongFile.h"
#include "records/RecordJson.h"

namespace vandor::keyfall {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// ---- song files ----

struct SongCase {
    std::string name;
    // Microseconds per quarter note; when unset, the file is written without a tempo from this
    // case.
    std::optional<std::uint32_t> mpqn;
    // The time signature's lower number as a power of two, as MIDI stores it: 2 means quarters, 3
    // eighths.
    std::optional<int> denominatorExponent;
    std::string field;  // what the refusal names; empty: the song loads
};

class SongFileValues : public ::testing::TestWithParam<SongCase> {};

// A refusal has to reach both the caller, through the error text, and the log, as a warning; both
// must name the same field.
TEST_P(SongFileValues, AreRefusedOnLoadNamingTheField) {
    const SongCase& c = GetParam();
    MidiTrackSpec playback{{{0, 240, 48, 80}}, c.mpqn, std::nullopt};
    if (c.denominatorExponent) {
        // Set only when the case asks for it, so the other cases carry no time signature.
        playback.timeSignature = std::pair{4, *c.denominatorExponent};
    }
    const MidiTrackSpec tiles{{{0, 240, 60, 90}, {480, 240, 62, 90}}, std::nullopt, std::nullopt};
    const Bytes file = WriteMidiFile({playback, tiles}, 480);
    SongFileSettings settings;
    settings.tickPerTile = 480;
    std::string error;
    // Must exist before the load, or the warning would be logged with nothing capturing it.
    const LogCapture log;
    const auto level = LoadSongFile(file, settings, &error);
    // Every string contains the empty one, so a case that should load has to leave before the
    // substring checks.
    if (c.field.empty()) {
        EXPECT_TRUE(level) << error;
        return;
    }
    EXPECT_FALSE(level);
    EXPECT_THAT(error, HasSubstr(c.field));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.field));
}

// BPM is 60,000,000 / mpqn, scaled by the beat's note value. 100000 gives 600 quarters a minute,
// and with eighths as the beat 600 * 8 / 4 = 1200. 16777215 gives about 3.58, shown as 3; the
// blank after it keeps the match from accepting 30 or 3.5. For the time signature the message
// quotes the exponent itself, hence "denominator 7".
INSTANTIATE_TEST_SUITE_P(
    Table, SongFileValues,
    ::testing::Values(SongCase{"an ordinary song", 500000, 2, ""},
                      SongCase{"the slowest tempo", 6000000, 2, ""},  // 10 BPM
                      SongCase{"a tempo of one microsecond", 1, 2, "BPM 60000000"},
                      SongCase{"the longest tempo", 16777215, 2, "BPM 3 "},
                      SongCase{"eighths at a fast tempo", 100000, 3, "BPM 1200"},
                      SongCase{"a denominator exponent of 255", std::nullopt, 255, "denominator"},
                      SongCase{"a denominator exponent of 7", std::nullopt, 7, "denominator 7"}),
    [](const auto& test) { return tests::CaseName(test.param.name); });

// The header comes first: a file that is no song, or one too long or with too many tracks, is
// refused from its first bytes, not read in full.
class SongFileOnDisk : public ::testing::Test {
  protected:
    // The error_code overload does not throw when the file is missing, which matters because an
    // exception leaving a destructor ends the program.
    ~SongFileOnDisk() override {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    // `head` followed by zeros up to `size` bytes, as a sparse file: nothing is written.
    void Make(const Bytes& head, std::uintmax_t size) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // resize_file sets the final length.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(head.data()), std::ssize(head));
        fs::resize_file(path_, size);
    }
    // The process id keeps test processes running side by side from sharing a file.
    std::string path_ =
        (fs::temp_directory_path() / ("keyfall-song-" + std::to_string(::getpid()) + ".mid"))
            .string();
};

TEST_F(SongFileOnDisk, TwoHundredMegabytesOfZerosAreRefusedByTheirHeader) {
    // 200 << 20 is 209,715,200 bytes, none of them a MIDI header.
    Make({}, std::uintmax_t{200} << 20);
    const auto read = ReadSongFileFromDisk(path_);
    EXPECT_FALSE(read.Ok());
    EXPECT_THAT(read.error, HasSubstr("does not start with a MIDI header"));
    // Fewer than 64 bytes kept shows that the refusal came before the body was read.
    EXPECT_TRUE(read.bytes.size() < 64) << read.bytes.size();
}

TEST_F(SongFileOnDisk, AHeaderBeforeTooManyBytesIsRefusedBySize) {
    // The header is valid and the length one byte over the limit, so only the size can be the
    // reason.
    Make(MidiHeaderChunk(1, 2, 480), SongLimits::kMaxSongFileBytes + 1);
    const auto read = ReadSongFileFromDisk(path_);
    EXPECT_THAT(read.error, HasSubstr("a song file may have"));
}

TEST_F(SongFileOnDisk, AHeaderDeclaringTooManyTracksIsRefused) {
    // At 1000 bytes the file is well formed in size, leaving the declared track count as the
    // reason.
    Make(MidiHeaderChunk(1, 1000, 480), 1000);
    EXPECT_THAT(ReadSongFileFromDisk(path_).error, HasSubstr("1000 tracks"));
    // The same header in memory fails the parse alike.
    std::string error;
    SongFileSettings settings;
    settings.tickPerTile = 480;
    EXPECT_FALSE(LoadSongFile(MidiHeaderChunk(1, 1000, 480), settings, &error));
    EXPECT_THAT(error, HasSubstr("1000 tracks"));
}

TEST_F(SongFileOnDisk, ASongFileReadsInFull) {
    const MidiTrackSpec playback{{{0, 240, 48, 80}}, std::nullopt, std::nullopt};
    const MidiTrackSpec tiles{{{0, 240, 60, 90}}, std::nullopt, std::nullopt};
    const Bytes file = WriteMidiFile({playback, tiles}, 480);
    // The size equals what was written, so the resize changes nothing.
    Make(file, file.size());
    const auto read = ReadSongFileFromDisk(path_);
    EXPECT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.bytes, file);
}

// ---- tile bundles ----

struct BundleCase {
    std::string name;
    float bpm;
    int denominator;
    int tickPerQuarterNote;
    std::string field;
};

// Takes only the three numbers from the case; name and field are for the test. The three default
// tiles give the loaders something to return, and their count is checked after a round trip.
SongTileData BundleOf(const BundleCase& c) {
    SongTileData bundle;
    bundle.songDataModel = std::make_shared<SongDataModel>();
    bundle.songDataModel->storeID = "song";
    bundle.songDataModel->tickPerTile = 480;
    bundle.songDataModel->speedModifier = 1.0f;
    bundle.titledata.resize(3);
    bundle.BPM = c.bpm;
    bundle.denominator = c.denominator;
    bundle.tickPerQuarterNote = c.tickPerQuarterNote;
    return bundle;
}

class BundleValues : public ::testing::TestWithParam<BundleCase> {
  protected:
    backends::headless::HeadlessHost host;
};

// One text is stored twice, as the device's cache and as a packaged song, because the two loaders
// treat the same bad value differently: the packaged one refuses it, the cache one still gives its
// tiles.
TEST_P(BundleValues, AreRefusedOnLoadNamingTheField) {
    const BundleCase& c = GetParam();
    const std::string text = WriteRecord(BundleOf(c));
    const std::string cache = SaveBinarySongDataSystem::GetSavePath(host.Files(), "song");
    std::ofstream(cache, std::ios::binary) << text;
    const std::string packagedRoot = host.Files().PersistentDataPath() + "/packaged";
    // An ofstream does not create directories, so the songs folder must exist before the file is
    // opened.
    fs::create_directories(packagedRoot + "/songs");
    std::ofstream(packagedRoot + "/songs/song.json", std::ios::binary) << text;
    const backends::DiskResources packaged(packagedRoot);

    const LogCapture log;
    const auto shipped = SaveBinarySongDataSystem::LoadTileDataFromResource(packaged, "song");
    // The device's cache gives its tiles alone, so its tempo does not matter.
    EXPECT_TRUE(SaveBinarySongDataSystem::LoadTileData(host.Files(), "song"));
    if (c.field.empty()) {
        EXPECT_TRUE(shipped);
        return;
    }
    EXPECT_FALSE(shipped);
    // Exactly one message: the cache load above runs under the same capture and must not add a
    // second.
    EXPECT_EQ(log.Count(c.field), 1u);
}

// The second row joins high values that must still load, so a tightened limit shows up here.
// 3.4e38 is finite, just under the largest float, and 1e-45 becomes the smallest positive one, so
// a check for infinity or zero alone would let both through. The expected texts are the shortest
// decimals that read back as the same float.
INSTANTIATE_TEST_SUITE_P(
    Table, BundleValues,
    ::testing::Values(BundleCase{"an ordinary bundle", 120.0f, 2, 480, ""},
                      BundleCase{"the fastest tempo", 1000.0f, 6, 0x7FFF, ""},
                      BundleCase{"BPM 3.4e38", 3.4e38f, 2, 480, "BPM 3.4e+38"},
                      BundleCase{"BPM 1e-45", 1e-45f, 2, 480, "BPM 1e-45"},
                      BundleCase{"a denominator of -1000", 120.0f, -1000, 480, "denominator -1000"},
                      BundleCase{"a denominator of 255", 120.0f, 255, 480, "denominator 255"},
                      BundleCase{"no ticks per quarter note", 120.0f, 2, 0,
                                 "tickPerQuarterNote 0"}),
    [](const auto& test) { return tests::CaseName(test.param.name); });

TEST(BundleText, AByteOrderMarkBeforeTheDocumentIsAccepted) {
    backends::headless::HeadlessHost host;
    // EF BB BF is the UTF-8 byte order mark. It is tried through the cache file and again by
    // parsing the text directly.
    const std::string text = "\xEF\xBB\xBF" + WriteRecord(BundleOf({"", 120.0f, 2, 480, ""}));
    std::ofstream(SaveBinarySongDataSystem::GetSavePath(host.Files(), "song"), std::ios::binary)
        << text;
    const auto cached = SaveBinarySongDataSystem::LoadTileData(host.Files(), "song");
    // Stops the test on failure, since the next line dereferences the result.
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->titledata.size(), 3u);
    EXPECT_TRUE(ReadRecord<SongTileData>(text));
}

TEST(BundleText, MoreTilesThanARecordMayHoldAreRefused) {
    std::string text = R"({"titledata":[)";
    // The <= makes one item more than the limit: a limit of 2 would give {},{},{}. Empty objects
    // carry no field that could be refused first.
    for (std::size_t i = 0; i <= RecordTextReader::kMaxListItems; ++i) {
        text += i == 0 ? "{}" : ",{}";
    }
    text += "]}";
    std::string error;
    EXPECT_FALSE(ReadRecord<SongTileData>(text, &error));
    EXPECT_THAT(error, HasSubstr("more items than a record may hold"));
}

}  // namespace
}  // namespace vandor::keyfall
