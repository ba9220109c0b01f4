/*
 * Checks how song tile bundles are written to and read from the save folder, and how packaged
 * bundles are read from a songs folder. Most tests build a bundle in memory, push it through the
 * static calls of SaveBinarySongDataSystem, then compare the result with the original or with the
 * raw bytes on disk. Others place hand-made files first, to show what loading does with missing,
 * damaged or non-ASCII input. The fixture supplies a headless host and a packaged root inside that
 * host's data path. The last test reads a bundle produced by the build instead.
 */
#include "loading/SaveBinarySongDataSystem.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <memory>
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

// Tile kinds follow the index: every fourth tile is a LongNote and every fifth has the Dual
// subtype, so tile 0 is both, tile 4 is long and tile 5 is dual. BPM, tickPerQuarterNote and
// denominator are not set here; tests that need them fill them in afterwards.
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
        // Dividing by 3 gives floats without a short decimal form, so text that kept too few
        // digits would change them on the way back.
        tile.startTime = 0.1f * static_cast<float>(i) / 3.0f;
        tile.startTimeInTicks = static_cast<float>(480 * i);
        tile.durationInTicks = 480;
        tile.duration = 1.0f / 3.0f;
        // A dual tile gets half its duration as delay, here 1/6; other tiles get 0.
        tile.soundDelay = tile.subType == TileType::Dual ? tile.duration * 0.5f : 0.0f;
        tile.notes.push_back({tile.startTime, 48 + i % 30, 0.7f, 480, 480 * i, 100.0f / 127.0f});
        bundle.titledata.push_back(tile);
    }
    return bundle;
}

using tests::ReadBytes;

// Puts bytes on disk without going through the save code, so tests can plant content it would not
// write. Binary mode stops newline translation, and the temporary stream closes at the end of the
// statement, so the file is complete on return.
void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class TileCache : public ::testing::Test {
  protected:
    backends::headless::HeadlessHost host;
    platform::FileSystem& files = host.Files();
    // Declaration order matters here: host must exist before this path is built, and the path
    // before packaged is constructed from it.
    std::string packagedRoot = host.Files().PersistentDataPath() + "/packaged";
    backends::DiskResources packaged{packagedRoot};

    // Spells the path out instead of calling GetSavePath, so a change to the folder or extension
    // makes tests fail.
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
        // Float equality treats 0.0 and -0.0 as the same; comparing the bit patterns does not.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded->titledata[i].startTime),
                  std::bit_cast<std::uint32_t>(saved.titledata[i].startTime));
    }
    // MakeBundle never set these two, so they must come back as zero.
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

TEST_F(TileCache, CharactersOutsideAsciiAreStoredAsQuestionMarks) {
    SongTileData saved = MakeBundle(1, 5);
    // The umlaut takes two bytes in UTF-8 and the note sign three, yet each becomes a single
    // question mark: replacement goes by character, not by byte.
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
    // A lone 0xE9 is not valid UTF-8, but loading still succeeds with one question mark in its
    // place. The record also has no titledata, which does not stop it from loading.
    WriteFile(PathOf("ode"), "{\"songDataModel\":{\"name\":\"caf\xE9\"}}");
    const auto loaded = SaveBinarySongDataSystem::LoadTileData(files, "ode");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->songDataModel->name, "caf?");
}

TEST_F(TileCache, SavingTwiceLeavesOnlyTheSecondRecord) {
    // The first record is much longer than the second, 40 tiles against 2, so any tail left from
    // it would show in the byte comparison.
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(files, MakeBundle(1, 40), "ode"));
    const SongTileData second = MakeBundle(2, 2);
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(files, second, "ode"));
    EXPECT_EQ(ReadBytes(PathOf("ode")), WriteRecord(second));
    EXPECT_EQ(SaveBinarySongDataSystem::LoadTileData(files, "ode")->songDataModel->version, 2);
}

TEST_F(TileCache, NameNeverSavedReadsAsNoneQuietly) {
    // Capture starts before the calls, since an absent save is an ordinary result and must log
    // nothing.
    LogCapture log;
    EXPECT_FALSE(SaveBinarySongDataSystem::IsTileDataExist(files, "ode"));
    EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileData(files, "ode").has_value());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TileCache, RefusedNames) {
    // A real file in a sub-folder, so a name that reached it would find something.
    WriteFile(files.PersistentDataPath() + "/sub/x.bytes", "{}");
    // The explicit length 3 keeps the embedded NUL; built from the bare literal, that string would
    // end after "a".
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
    // Neither the save under "../escape" may have left a file above the data folder, nor the save
    // or delete under "sub/x" have touched the planted one.
    EXPECT_FALSE(fs::exists(files.PersistentDataPath() + "/../escape.bytes"));
    EXPECT_EQ(ReadBytes(files.PersistentDataPath() + "/sub/x.bytes"), "{}");
    // Single dots and inner spaces are accepted, unlike the double dot and the blank names above.
    for (const std::string name : {"ode", "song_01", "Song-2.v3", "a b"}) {
        EXPECT_TRUE(SaveBinarySongDataSystem::IsUsableName(name)) << name;
    }
}

TEST_F(TileCache, DamagedFileReadsAsNoneWithAWarning) {
    const std::string whole = WriteRecord(MakeBundle(1, 10));
    // Four kinds of damage: an empty file, a record cut in half, text that is not JSON, and valid
    // JSON whose root is an array instead of an object.
    for (const std::string& damaged : {std::string(), whole.substr(0, whole.size() / 2),
                                       std::string("not json"), std::string("[1,2,3]")}) {
        WriteFile(PathOf("ode"), damaged);
        // A fresh capture per round, so a warning from an earlier case cannot satisfy this one.
        LogCapture log;
        // Declared outside the macro because ASSERT_NO_THROW runs its statement in an inner scope.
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
    // Deleting again still returns true: the result says that no file remains, not that one was
    // removed.
    EXPECT_TRUE(SaveBinarySongDataSystem::DeleteTileData(files, "ode"));
}

TEST_F(TileCache, PackagedBundleIsReadFromSongsFolder) {
    // The lambda runs at once, so the timing fields can be changed from their defaults while the
    // finished bundle stays const.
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
    // A valid bundle sits beside the songs folder, where "../config" points when taken from songs.
    WriteFile(packagedRoot + "/config.json", WriteRecord(MakeBundle(1, 1)));
    for (const std::string storeID : {"nothing", "../config", ""}) {
        LogCapture log;
        EXPECT_FALSE(
            SaveBinarySongDataSystem::LoadTileDataFromResource(packaged, storeID).has_value());
        // A missing bundle is logged at Info level with the requested name, even an empty one,
        // whereas a damaged bundle gives a Warning.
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
    // The generic lambda accepts a different predicate type on each call.
    const auto count = [&](auto predicate) {
        return std::count_if(bundle->titledata.begin(), bundle->titledata.end(), predicate);
    };
    EXPECT_GT(count([](const TileData& t) { return t.subType == TileType::Dual; }), 0);
    EXPECT_GT(count([](const TileData& t) { return t.type == TileType::LongNote; }), 0);
    EXPECT_EQ(count([](const TileData& t) { return t.notes.empty(); }), 0) << "every tile sounds";
}

}  // namespace
}  // namespace vandor::keyfall
