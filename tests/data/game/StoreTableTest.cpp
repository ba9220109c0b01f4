/*
 * Feeds small comma-separated tables to ParseStoreData and checks which songs land in which list
 * of a StoreDataModel. Columns are found by their header names, each data line becomes one shared
 * song, and its type decides whether it joins the hot, the new or the general list besides
 * allSongs. A bad line costs only itself, while a bad header or an empty text refuses the whole
 * table and leaves the model untouched. The tests that expect a log message create their
 * LogCapture before the parse that should write it.
 */
#include "data/game/StoreTable.h"

#include <gtest/gtest.h>

#include "CaseName.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using engine::LogCapture;
using engine::LogLevel;

std::vector<std::string> StoreIds(const std::vector<SongRef>& songs) {
    std::vector<std::string> ids;
    for (const SongRef& song : songs) {
        ids.push_back(song->storeID);
    }
    return ids;
}

struct OrderCase {
    std::string name;
    std::string table;
};

class StoreTableOrder : public ::testing::TestWithParam<OrderCase> {};

// One Hot song: in listHotSongs and allSongs, not in listAllSongs.
TEST_P(StoreTableOrder, ReadsEveryColumnByName) {
    StoreDataModel store;
    // The table has a fileVersion column for songs but nothing for the store itself, so a version
    // set beforehand must come through the parse unchanged.
    store.version = 6;
    ASSERT_TRUE(ParseStoreData(GetParam().table, store));

    EXPECT_EQ(store.version, 6);
    EXPECT_TRUE(store.listAllSongs.empty());
    EXPECT_TRUE(store.listNewSongs.empty());
    ASSERT_EQ(store.listHotSongs.size(), 1u);
    ASSERT_EQ(store.allSongs.size(), 1u);
    // Compares the references, not the songs: both lists must hold the same object, so a change
    // made through one is seen through the other.
    EXPECT_EQ(store.listHotSongs[0], store.allSongs[0]);

    SongDataModel expected;
    expected.ID = 17;
    expected.name = "Moonlight, part 1";
    expected.author = "Someone";
    expected.songURL = "http://songs.test/m.mid";
    expected.version = 3;
    expected.storeID = "moon";
    expected.pricePrimary = 250;
    expected.starsToUnlock = 12;
    expected.maxBPM = 144.0f;
    expected.tickPerTile = 240;
    expected.speedModifier = 1.25f;
    expected.type = SongItemType::Hot;
    EXPECT_EQ(*store.allSongs[0], expected);
}

// Both rows must give the same song. The second turns the column order round, adds an unknown
// column, ends its lines with CR LF and has a different speedPerStar, which shows that this text
// does not reach the song. The quoted name proves that a comma inside quotes does not split a
// field.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreTableOrder,
    ::testing::Values(
        OrderCase{"AsListed",
                  "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,"
                  "tickPerTile,speedModifier,speedPerStar,type\n"
                  "17,\"Moonlight, part 1\",Someone,http://songs.test/m.mid,3,moon,250,12,144,"
                  "240,1.25,\"1,2,3\",1\n"},
        OrderCase{"ReorderedWithExtraColumnsAndCarriageReturns",
                  "type,storeID,note,speedPerStar,speedModifier,tickPerTile,maxBPM,"
                  "starsToUnlock,price,fileVersion,songURL,author,name,ID\r\n"
                  "1,moon,ignored,x,1.25,240,144,12,250,3,http://songs.test/m.mid,Someone,"
                  "\"Moonlight, part 1\",17\r\n"}),
    tests::NamedCase{});

constexpr const char* kHeader =
    "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
    "speedModifier,speedPerStar,type\n";

// Gives a line of 13 valid fields in the order of kHeader, so a test varies only the storeID and
// the type. The line feed at the end lets lines be joined directly.
std::string Line(const std::string& storeID, int type) {
    return "1,n,a,u,1," + storeID + ",0,0,120,240,1.0,s," + std::to_string(type) + "\n";
}

TEST(StoreTable, SplitsSongsByTypeAndKeepsEveryOneInAllSongs) {
    StoreDataModel store;
    ASSERT_TRUE(ParseStoreData(std::string(kHeader) + Line("n0", 0) + Line("h1", 1) +
                                   Line("w2", 2) + Line("f5", 5) + Line("m1", -1),
                               store));
    // Types 0, 5 and -1 all go to the general list: only 1 (hot) and 2 (new) are singled out, and
    // an unknown type does not lose the song.
    EXPECT_EQ(StoreIds(store.listAllSongs), (std::vector<std::string>{"n0", "f5", "m1"}));
    EXPECT_EQ(StoreIds(store.listHotSongs), (std::vector<std::string>{"h1"}));
    EXPECT_EQ(StoreIds(store.listNewSongs), (std::vector<std::string>{"w2"}));
    EXPECT_EQ(StoreIds(store.allSongs), (std::vector<std::string>{"n0", "h1", "w2", "f5", "m1"}));
    // The unknown number is kept in the enum as it was read, not replaced by a default.
    EXPECT_EQ(static_cast<int>(store.allSongs[3]->type), 5);
}

TEST(StoreTable, ALineWithAWrongFieldCountIsSkippedAndTheNextOnesRead) {
    LogCapture log;
    StoreDataModel store;
    std::string tooMany = Line("extra", 0);
    // Inserts before the closing line feed, so the extra field belongs to this line: 14 fields
    // against the header's 13. The tooFew line has 12.
    tooMany.insert(tooMany.size() - 1, ",more");
    std::string tooFew = "1,n,a,u,1,short,0,0,120,240,1.0,s\n";
    ASSERT_TRUE(ParseStoreData(
        std::string(kHeader) + Line("a", 0) + tooMany + tooFew + Line("b", 0), store));
    EXPECT_EQ(StoreIds(store.allSongs), (std::vector<std::string>{"a", "b"}));
    // One message for each skipped line, two in all.
    EXPECT_EQ(log.Count("WTFFFFFFFFFFFFFF"), 2u);
}

TEST(StoreTable, ANumberThatDoesNotReadSkipsItsLineWithAWarning) {
    LogCapture log;
    StoreDataModel store;
    // The first line fails on its ID and the second on a fractional maxBPM: that column takes
    // whole numbers only, although 1.0 is fine for speedModifier.
    ASSERT_TRUE(ParseStoreData(std::string(kHeader) + "x1,n,a,u,1,bad,0,0,120,240,1.0,s,0\n" +
                                   "1,n,a,u,1,bpm,0,0,120.5,240,1.0,s,0\n" + Line("good", 0),
                               store));
    EXPECT_EQ(StoreIds(store.allSongs), (std::vector<std::string>{"good"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ID \"x1\" is not a number"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "maxBPM \"120.5\" is not a number"));
}

TEST(StoreTable, AnEmptyTextOrAMissingColumnIsRefusedAndTheCatalogueKept) {
    StoreDataModel store;
    // An entry put in by hand shows whether a refused parse cleared the list.
    store.listAllSongs.push_back(std::make_shared<SongDataModel>());
    EXPECT_FALSE(ParseStoreData("", store));

    LogCapture log;
    // No speedPerStar column: it is never stored, yet the table must have it.
    EXPECT_FALSE(ParseStoreData(
        "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
        "speedModifier,type\n1,n,a,u,1,s,0,0,120,240,1.0,0\n",
        store));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Store data has no column \"speedPerStar\""));
    EXPECT_EQ(store.listAllSongs.size(), 1u);
}

TEST(StoreTable, AHeaderAloneGivesAnEmptyCatalogue) {
    StoreDataModel store;
    store.listAllSongs.push_back(std::make_shared<SongDataModel>());
    ASSERT_TRUE(ParseStoreData(kHeader, store));
    // Unlike a refused table, a valid header without lines replaces the old catalogue, so the
    // entry added above is gone.
    EXPECT_TRUE(store.listAllSongs.empty());
    EXPECT_TRUE(store.allSongs.empty());
}

}  // namespace
}  // namespace vandor::keyfall
