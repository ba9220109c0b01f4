// A downloaded catalogue is input from the network: a storeID names the song's files, so one
// that could reach out of the writable folder skips its song, with a log line, and nothing
// is read or written outside the folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CaseName.h"
#include "backends/common/DiskFileSystem.h"
#include "data/game/GameManagerTestSupport.h"
#include "data/game/StoreTable.h"
#include "engine/core/Log.h"
#include "loading/SaveBinarySongDataSystem.h"

namespace vandor::keyfall {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

constexpr const char* kHeader =
    "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
    "speedModifier,speedPerStar,type\n";

// A storeID with a line break is quoted, as a table writer would, so it stays one field.
std::string Line(int id, const std::string& storeID) {
    const std::string field =
        storeID.find('\n') == std::string::npos ? storeID : '"' + storeID + '"';
    return std::to_string(id) + ",n,a,https://example.com/s.mid,1," + field +
           ",0,0,120,240,1.0,,0\n";
}

struct HostileId {
    std::string name;
    std::string storeID;
};

class HostileStoreId : public ::testing::TestWithParam<HostileId> {
  protected:
    ~HostileStoreId() override {
        std::error_code ignored;
        fs::remove_all(outer_, ignored);
    }

    // Every file under the outer folder, the writable folder inside it included.
    std::vector<std::string> FilesUnderOuterFolder() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(outer_)) {
            if (entry.is_regular_file()) {
                found.push_back(fs::relative(entry.path(), outer_).string());
            }
        }
        return found;
    }

    std::string outer_ = NewTemporaryFolder("keyfall-hostile");
    std::string writable_ = outer_ + "/deep/data";
};

TEST_P(HostileStoreId, SkipsItsSongWithALogLineAndKeepsTheOthers) {
    const LogCapture log;
    StoreDataModel store;
    ASSERT_TRUE(ParseStoreData(
        std::string(kHeader) + Line(1, "good") + Line(2, GetParam().storeID) + Line(3, "also"),
        store));
    std::vector<std::string> kept;
    for (const SongRef& song : store.allSongs) {
        kept.push_back(song->storeID);
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"good", "also"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "line 2: storeID"));
}

TEST_P(HostileStoreId, TheTileCacheNeitherWritesNorReadsOutsideTheWritableFolder) {
    backends::DiskFileSystem files(writable_);
    // A bundle placed where the name would lead if it were followed.
    WriteWholeFile(outer_ + "/evil.bytes", "{}");
    WriteWholeFile(outer_ + "/deep/evil.bytes", "{}");
    const auto before = FilesUnderOuterFolder();

    const LogCapture log;
    SongTileData bundle;
    bundle.songDataModel = std::make_shared<SongDataModel>();
    bundle.titledata.resize(3);
    bundle.BPM = 120.0f;
    bundle.tickPerQuarterNote = 480;
    bundle.denominator = 2;
    EXPECT_FALSE(SaveBinarySongDataSystem::SaveTileData(files, bundle, GetParam().storeID));
    EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileData(files, GetParam().storeID));
    EXPECT_FALSE(SaveBinarySongDataSystem::DeleteTileData(files, GetParam().storeID));
    EXPECT_EQ(FilesUnderOuterFolder(), before);
    EXPECT_FALSE(fs::exists("/abs.bytes"));
    if (!GetParam().storeID.empty()) {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot name a cache file"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileStoreId,
                         ::testing::Values(HostileId{"ParentOfParent", "../../evil"},
                                           HostileId{"Absolute", "/abs"},
                                           HostileId{"Backslash", "a\\b"}, HostileId{"Empty", ""},
                                           HostileId{"DotDot", ".."}, HostileId{"NewLine", "a\nb"}),
                         [](const auto& test) { return tests::CaseName(test.param.name); });

}  // namespace
}  // namespace vandor::keyfall
