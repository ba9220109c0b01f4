/*
 * Checks how a player's own song table is added to a store already filled from the packaged one.
 * SetUp parses two packaged rows, a test writes the player's table where PlayerCataloguePath
 * points, and AppendPlayerCatalogue returns how many songs it added. The tests then look at both
 * song lists of the store and at the log lines for rows left out.
 */
#include "data/game/PlayerCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "backends/common/DiskFileSystem.h"
#include "data/game/StoreTable.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader =
    "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
    "speedModifier,speedPerStar,type\n";

// The packaged catalogue's first rows, and a player's data folder beside it.
struct PlayerCatalogueTest : ::testing::Test {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders. Declared before files, which is built from it.
    fs::path folder = fs::temp_directory_path() /
                      ("keyfall-player-songs-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    backends::DiskFileSystem files{folder.string()};
    StoreDataModel store;

    void SetUp() override {
        // If the packaged rows do not parse, this fatal check makes GoogleTest skip the test body,
        // so no test runs on a half-filled store.
        ASSERT_TRUE(ParseStoreData(std::string(kHeader) +
                                       "1,Ode,Someone,,1,sample_ode,0,0,170,480,1.0,,0\n"
                                       "2,Hot One,Someone,,1,hot_one,0,3,170,480,1.0,,1\n",
                                   store));
    }
    void TearDown() override { fs::remove_all(folder); }

    void WriteCatalogue(const std::string& text) {
        ASSERT_TRUE(files.WriteAll(PlayerCataloguePath(files),
                                   std::vector<std::uint8_t>(text.begin(), text.end())));
    }

    // Reads listAllSongs, not allSongs. The packaged hot_one row is in allSongs only, which is why
    // the first test finds two listed ids but three songs.
    std::vector<std::string> ListedIds() const {
        std::vector<std::string> ids;
        for (const SongRef& song : store.listAllSongs) {
            ids.push_back(song->storeID);
        }
        return ids;
    }
};

TEST_F(PlayerCatalogueTest, ThePlayersSongsFollowThePackagedOnesOpenAndFree) {
    WriteCatalogue(std::string(kHeader) +
                   "100001,Mine,Me,player:mine.mid,1,player_mine,50,12,200,240,1.0,,2\n");
    EXPECT_EQ(AppendPlayerCatalogue(files, store), 1);
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"sample_ode", "player_mine"}));
    ASSERT_EQ(store.allSongs.size(), 3u);
    const SongRef& mine = store.allSongs.back();
    EXPECT_EQ(mine->pricePrimary, 0);
    EXPECT_EQ(mine->starsToUnlock, 0);
    EXPECT_EQ(mine->tickPerTile, 240);
    EXPECT_EQ(mine->songURL, "player:mine.mid");
}

TEST_F(PlayerCatalogueTest, SongsThatClashOrPointElsewhereAreLeftOutWithALogLine) {
    // Each of the first four rows breaks one rule: a storeID the packaged table already uses, an
    // ID of 2 that hot_one already has, a web address, and an asset: address. Only the last row is
    // added, so one bad row does not stop those after it.
    WriteCatalogue(std::string(kHeader) +
                   "100001,Taken,Me,player:a.mid,1,sample_ode,0,0,200,240,1.0,,0\n"
                   "2,Low ID,Me,player:b.mid,1,player_b,0,0,200,240,1.0,,0\n"
                   "100003,Web,Me,https://example.invalid/c.mid,1,player_c,0,0,200,240,1.0,,0\n"
                   "100004,Packaged,Me,asset:midi/sample_ode,1,player_d,0,0,200,240,1.0,,0\n"
                   "100005,Fine,Me,player:e.mid,1,player_e,0,0,200,240,1.0,,0\n");
    engine::LogCapture log;
    EXPECT_EQ(AppendPlayerCatalogue(files, store), 1);
    EXPECT_EQ(ListedIds(), (std::vector<std::string>{"sample_ode", "player_e"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"Taken\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"Low ID\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "https://example.invalid/c.mid"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "asset:midi/sample_ode"));
}

TEST_F(PlayerCatalogueTest, NoTableOrOneThatDoesNotReadLeavesTheStoreAsItWas) {
    EXPECT_EQ(AppendPlayerCatalogue(files, store), 0);
    WriteCatalogue("not,a,catalogue\n1,2,3\n");
    // Capturing starts after the call without a table, so the warning must come from the table
    // that does not read.
    engine::LogCapture log;
    EXPECT_EQ(AppendPlayerCatalogue(files, store), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "does not read"));
    EXPECT_EQ(store.allSongs.size(), 2u);
    EXPECT_TRUE(fs::exists(PlayerCataloguePath(files))) << "the player's file is kept";
}

}  // namespace
}  // namespace vandor::keyfall
