#include "loading/SaveBinarySongDataSystem.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "backends/common/DiskResources.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "records/RecordJson.h"

namespace vandor::keyfall {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

SongTileData MakeBundle(int version, int tiles) {
    SongTileData bundle;
    bundle.songDataModel = std::make_shared<SongDataModel>();
    bundle.songDataModel->storeID = "ode";
    bundle.songDataModel->name = "Ode";
    bundle.songDataModel->version = version;
    bundle.songDataModel->tickPerTile = 480;
    bundle.songDataModel->speedModifier = 1.1f;
    for (int i = 0; i < tiles; ++i) {
        TileData tile;
        tile.type = i % 4 == 0 ? TileType::LongNote : TileType::Normal;
        tile.subType = i % 5 == 0 ? TileType::Dual : TileType::Normal;
        tile.startTime = 0.1f * static_cast<float>(i) / 3.0f;
        tile.startTimeInTicks = static_cast<float>(480 * i);
        tile.durationInTicks = 480;
        tile.duration = 1.0f / 3.0f;
        tile.soundDelay = tile.subType == TileType::Dual ? tile.duration * 0.5f : 0.0f;
        tile.notes.push_back({tile.startTime, 48 + i % 30, 0.7f, 480, 480 * i, 100.0f / 127.0f});
        bundle.titledata.push_back(tile);
    }
    return bundle;
}

using tests::ReadBytes;

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class TileCache : public ::testing::Test {
  protected:
    backends::headless::HeadlessHost host;
    platform::FileSystem& files = host.Files();
    std::string packagedRoot = host.Files().PersistentDataPath() + "/packaged";
    backends::DiskResources packaged{packagedRoot};

    std::string PathOf(const std::string& name) const {
        return files.PersistentDataPath() + "/" + name + ".bytes";
    }
};

TEST_F(TileCache, SaveThenLoadGivesTheSameRecordBitForBit) {
    const SongTileData saved = MakeBundle(4, 50);
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(files, saved, "ode"));

    const auto loaded = SaveBinarySongDataSystem::LoadTileData(files, "ode");
    ASSERT_TRUE(loaded.has_value());
    ASSERT_TRUE(loaded->songDataModel);
    EXPECT_EQ(*loaded->songDataModel, *saved.songDataModel);
    ASSERT_EQ(loaded->titledata.size(), saved.titledata.size());
    for (std::size_t i = 0; i < saved.titledata.size(); ++i) {
        EXPECT_EQ(loaded->titledata[i], saved.titledata[i]) << "tile " << i;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded->titledata[i].startTime),
                  std::bit_cast<std::uint32_t>(saved.titledata[i].startTime));
    }
    EXPECT_EQ(loaded->BPM, 0.0f);
    EXPECT_EQ(loaded->tickPerQuarterNote, 0);
}

TEST_F(TileCache, FileIsThePlainJsonTextAtTheSavePath) {
    const SongTileData saved = MakeBundle(1, 3);
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(files, saved, "ode"));
    EXPECT_EQ(SaveBinarySongDataSystem::GetSavePath(files, "ode"), PathOf("ode"));
    const std::string text = ReadBytes(PathOf("ode"));
    EXPECT_EQ(text, WriteRecord(saved)) << "no byte-order mark, no trailing newline";
    EXPECT_NE(text.find("\"titledata\":["), std::string::npos);
}

// Every number and string form a cache holds, to the byte: caches written by an older build
// must read the same, and a new build must write what older ones wrote.
TEST_F(TileCache, FileTextIsPinnedToTheByte) {
    SongTileData saved;
    saved.songDataModel = std::make_shared<SongDataModel>();
    SongDataModel& song = *saved.songDataModel;
    song.ID = -7;
    song.name = "F\xC3\xBCr \"Elise\" \\ \xE2\x99\xAA\n\x01";
    song.storeID = "ode";
    song.version = 2147483647;
    song.maxBPM = 132.5f;
    song.tickPerTile = 480;
    song.speedModifier = 1.1f;
    song.speedPerStar = {1.0f,
                         0.1f,
                         1e-5f,
                         0.0001f,
                         123456.0f,
                         1234567.0f,
                         1e20f,
                         -2.5e-30f,
                         std::numeric_limits<float>::denorm_min(),
                         -0.0f,
                         std::numeric_limits<float>::infinity()};
    song.type = SongItemType::Hot;
    TileData tile;
    tile.type = TileType::LongNote;
    tile.subType = TileType::Dual;
    tile.soundDelay = std::numeric_limits<float>::quiet_NaN();
    tile.startTime = 0.6f * 3.0f;
    tile.startTimeInTicks = 16777216.0f;
    tile.durationInTicks = 960;
    tile.duration = 1.2f;
    tile.score = -1;
    tile.notes = {{1.8f, 60, 0.3f, 240, 1440, 100.0f / 127.0f},
                  {2.0000002f, 127, 0.25f, 0, 1600, 1.0f}};
    saved.titledata = {tile, TileData{}};
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(files, saved, "ode"));
    EXPECT_EQ(ReadBytes(PathOf("ode")),
              R"({"songDataModel":{"ID":-7,"name":"F?r \"Elise\" \\ ?\n\u0001","author":"",)"
              R"("songURL":"","storeID":"ode","version":2147483647,"pricePrimary":0,)"
              R"("starsToUnlock":0,"numNeedViewAd":0,"maxBPM":132.5,"tickPerTile":480,)"
              R"("speedModifier":1.1,"speedPerStar":[1.0,0.1,1e-05,0.0001,123456.0,1.234567e+06,)"
              R"(1e+20,-2.5e-30,1e-45,-0.0,null],"type":1},)"
              R"("titledata":[{"notes":[{"timeAppear":1.8,"nodeID":60,"duration":0.3,)"
              R"("durationInTick":240,"tickAppear":1440,"volume":0.78740156},)"
              R"({"timeAppear":2.0000002,"nodeID":127,"duration":0.25,"durationInTick":0,)"
              R"("tickAppear":1600,"volume":1.0}],"type":7,"subType":9,"soundDelay":null,)"
              R"("startTime":1.8000001,"startTimeInTicks":1.6777216e+07,"durationInTicks":960,)"
              R"("duration":1.2,"score":-1},{"notes":[],"type":0,"subType":1,"soundDelay":0.0,)"
              R"("startTime":0.0,"startTimeInTicks":0.0,"durationInTicks":0,"duration":0.0,)"
              R"("score":0}],"BPM":0.0,"tickPerQuarterNote":0,"denominator":0})");
}

// The float forms above over a wide spread of values: every exponent, and random bit
// patterns (raw engine output, the same with every standard library). The figures are those
// of the text the cache writer gave when the format was settled.
TEST_F(TileCache, FileTextOfManyFloatsIsPinned) {
    SongTileData saved = MakeBundle(1, 0);
    std::vector<float>& floats = saved.songDataModel->speedPerStar;
    for (std::uint32_t exponent = 0; exponent < 256; ++exponent) {
        for (const std::uint32_t mantissa :
             {0u, 1u, 0x7FFFFFu, 0x400000u, 0x1234567u & 0x7FFFFFu}) {
            floats.push_back(std::bit_cast<float>(exponent << 23 | mantissa));
            floats.push_back(-floats.back());
        }
    }
    std::mt19937 random(17);
    for (int i = 0; i < 60000; ++i) {
        floats.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    }
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(files, saved, "ode"));
    const std::string text = ReadBytes(PathOf("ode"));
    std::uint64_t digest = 0xcbf29ce484222325u;  // FNV-1a
    for (const char c : text) {
        digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    }
    EXPECT_EQ(text.size(), 858168u);
    EXPECT_EQ(digest, 14924682608591422189u);
}

TEST_F(TileCache, CharactersOutsideAsciiAreStoredAsQuestionMarks) {
    SongTileData saved = MakeBundle(1, 5);
    saved.songDataModel->name = "F\xC3\xBCr Elise \xE2\x99\xAA";  // u-umlaut, a note sign
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(files, saved, "ode"));
    const std::string text = ReadBytes(PathOf("ode"));
    EXPECT_NE(text.find("\"F?r Elise ?\""), std::string::npos) << text.substr(0, 120);
    EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));

    const auto loaded = SaveBinarySongDataSystem::LoadTileData(files, "ode");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->songDataModel->name, "F?r Elise ?");
    EXPECT_EQ(loaded->titledata, saved.titledata);
}

TEST_F(TileCache, BytesOutsideAsciiInAFileReadAsQuestionMarks) {
    WriteFile(PathOf("ode"), "{\"songDataModel\":{\"name\":\"caf\xE9\"}}");
    const auto loaded = SaveBinarySongDataSystem::LoadTileData(files, "ode");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->songDataModel->name, "caf?");
}

TEST_F(TileCache, SavingTwiceLeavesOnlyTheSecondRecord) {
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(files, MakeBundle(1, 40), "ode"));
    const SongTileData second = MakeBundle(2, 2);
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(files, second, "ode"));
    EXPECT_EQ(ReadBytes(PathOf("ode")), WriteRecord(second));
    EXPECT_EQ(SaveBinarySongDataSystem::LoadTileData(files, "ode")->songDataModel->version, 2);
}

// A folder in the cache's place: the temporary cannot be renamed over it.
TEST_F(TileCache, ACacheThatCannotBeWrittenIsAnErrorLoggedAndLeavesNoTemporary) {
    fs::create_directories(PathOf("ode"));
    LogCapture log;
    EXPECT_FALSE(SaveBinarySongDataSystem::SaveTileData(files, MakeBundle(1, 3), "ode"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, PathOf("ode")));
    EXPECT_TRUE(fs::is_directory(PathOf("ode")));
    for (const auto& entry : fs::directory_iterator(files.PersistentDataPath())) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST_F(TileCache, NameNeverSavedReadsAsNoneQuietly) {
    LogCapture log;
    EXPECT_FALSE(SaveBinarySongDataSystem::IsTileDataExist(files, "ode"));
    EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileData(files, "ode").has_value());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TileCache, RefusedNames) {
    // A real file in a sub-folder, so a name that reached it would find something.
    WriteFile(files.PersistentDataPath() + "/sub/x.bytes", "{}");
    const std::vector<std::string> refused = {
        "",          " ",   " \t\n", "sub/x", "sub\\x",
        "../escape", "..",  "a..b",  "a\nb",  std::string("a\0b", 3),
        "a:b",       "a|b", "a\"b",  "a*b",   "a?b",
        "a<b>"};
    for (const std::string& name : refused) {
        EXPECT_FALSE(SaveBinarySongDataSystem::IsUsableName(name)) << name;
        EXPECT_FALSE(SaveBinarySongDataSystem::IsTileDataExist(files, name)) << name;
        EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileData(files, name).has_value()) << name;
        EXPECT_FALSE(SaveBinarySongDataSystem::SaveTileData(files, MakeBundle(1, 1), name)) << name;
        EXPECT_FALSE(SaveBinarySongDataSystem::DeleteTileData(files, name)) << name;
    }
    EXPECT_FALSE(fs::exists(files.PersistentDataPath() + "/../escape.bytes"));
    EXPECT_EQ(ReadBytes(files.PersistentDataPath() + "/sub/x.bytes"), "{}");
    for (const std::string name : {"ode", "song_01", "Song-2.v3", "a b"}) {
        EXPECT_TRUE(SaveBinarySongDataSystem::IsUsableName(name)) << name;
    }
}

TEST_F(TileCache, DamagedFileReadsAsNoneWithAWarning) {
    const std::string whole = WriteRecord(MakeBundle(1, 10));
    for (const std::string& damaged : {std::string(), whole.substr(0, whole.size() / 2),
                                       std::string("not json"), std::string("[1,2,3]")}) {
        WriteFile(PathOf("ode"), damaged);
        LogCapture log;
        std::optional<SongTileData> loaded;
        ASSERT_NO_THROW(loaded = SaveBinarySongDataSystem::LoadTileData(files, "ode"));
        EXPECT_FALSE(loaded.has_value()) << damaged;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, PathOf("ode"))) << damaged;
    }
}

TEST_F(TileCache, DeleteRemovesTheFileAndIsTrueWhenNothingIsLeft) {
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(files, MakeBundle(1, 1), "ode"));
    ASSERT_TRUE(SaveBinarySongDataSystem::IsTileDataExist(files, "ode"));
    EXPECT_TRUE(SaveBinarySongDataSystem::DeleteTileData(files, "ode"));
    EXPECT_FALSE(fs::exists(PathOf("ode")));
    EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileData(files, "ode").has_value());
    EXPECT_TRUE(SaveBinarySongDataSystem::DeleteTileData(files, "ode"));
}

TEST_F(TileCache, PackagedBundleIsReadFromSongsFolder) {
    const SongTileData written = [] {
        SongTileData bundle = MakeBundle(3, 8);
        bundle.BPM = 100.0f;
        bundle.tickPerQuarterNote = 480;
        bundle.denominator = 2;
        return bundle;
    }();
    WriteFile(packagedRoot + "/songs/ode.json", WriteRecord(written));
    const auto loaded = SaveBinarySongDataSystem::LoadTileDataFromResource(packaged, "ode");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->songDataModel->version, 3);
    EXPECT_EQ(loaded->titledata, written.titledata);
    EXPECT_EQ(loaded->BPM, 100.0f);
    EXPECT_EQ(loaded->tickPerQuarterNote, 480);
    EXPECT_EQ(loaded->denominator, 2);
}

TEST_F(TileCache, MissingPackagedBundleLogsItsName) {
    WriteFile(packagedRoot + "/config.json", WriteRecord(MakeBundle(1, 1)));
    for (const std::string storeID : {"nothing", "../config", ""}) {
        LogCapture log;
        EXPECT_FALSE(
            SaveBinarySongDataSystem::LoadTileDataFromResource(packaged, storeID).has_value());
        EXPECT_TRUE(log.Contains(LogLevel::Info, "NULLLL: " + storeID)) << storeID;
    }
}

TEST_F(TileCache, DamagedPackagedBundleReadsAsNoneWithAWarning) {
    WriteFile(packagedRoot + "/songs/ode.json", "{\"titledata\":[");
    LogCapture log;
    EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileDataFromResource(packaged, "ode").has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "songs/ode"));
}

// The build turns assets/midi/sample_ode.mid into this bundle (the keyfall_tile_bundles
// target); the game loads it as "songs/sample_ode".
TEST(PackagedSampleSong, LoadsAsAFullBundle) {
    backends::DiskResources assets(KEYFALL_ASSETS_DIR);
    const auto bundle = SaveBinarySongDataSystem::LoadTileDataFromResource(assets, "sample_ode");
    ASSERT_TRUE(bundle.has_value()) << "build the keyfall_tile_bundles target first";
    EXPECT_EQ(bundle->songDataModel->storeID, "sample_ode");
    EXPECT_EQ(bundle->songDataModel->version, 1);
    EXPECT_GT(bundle->songDataModel->tickPerTile, 0);
    EXPECT_GT(bundle->BPM, 0.0f);
    EXPECT_GT(bundle->tickPerQuarterNote, 0);
    EXPECT_GE(bundle->titledata.size(), 120u);
    const auto count = [&](auto predicate) {
        return std::count_if(bundle->titledata.begin(), bundle->titledata.end(), predicate);
    };
    EXPECT_GT(count([](const TileData& t) { return t.subType == TileType::Dual; }), 0);
    EXPECT_GT(count([](const TileData& t) { return t.type == TileType::LongNote; }), 0);
    EXPECT_EQ(count([](const TileData& t) { return t.notes.empty(); }), 0) << "every tile sounds";
}

}  // namespace
}  // namespace vandor::keyfall
