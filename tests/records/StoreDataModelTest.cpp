/*
 * Checks song lookup by ID on a store model, and the default values of a tile. A helper builds one
 * catalogue in which the main, hot and new lists point at the same records as the full list, so
 * the tests can compare pointers as well as names.
 */
#include "records/StoreDataModel.h"

#include <gtest/gtest.h>

#include "records/TileData.h"

namespace vandor::keyfall {
namespace {

SongRef Song(int id, SongItemType type, std::string name = {}) {
    auto song = std::make_shared<SongDataModel>();
    song->ID = id;
    song->type = type;
    song->name = std::move(name);
    return song;
}

// The catalogue as the reader fills it: group lists share the records of allSongs.
StoreDataModel Catalogue() {
    StoreDataModel store;
    for (auto song : {Song(1, SongItemType::Normal, "first"), Song(2, SongItemType::Hot),
                      Song(3, SongItemType::New), Song(1, SongItemType::Normal, "second"),
                      Song(5, static_cast<SongItemType>(5))}) {
        // Both pushes copy the shared pointer, not the song, which is what lets the lookup's
        // result equal allSongs[0].
        store.allSongs.push_back(song);
        if (song->type == SongItemType::Hot) {
            store.listHotSongs.push_back(song);
        } else if (song->type == SongItemType::New) {
            store.listNewSongs.push_back(song);
        } else {
            // Takes whatever is neither Hot nor New, so the type with value 5 lands here beside
            // Normal, and ID 1 comes in twice, "first" before "second".
            store.listAllSongs.push_back(song);
        }
    }
    return store;
}

TEST(StoreDataModel, FindsOnlySongsOfTheMainListAndTheFirstOfTwins) {
    const StoreDataModel store = Catalogue();
    ASSERT_NE(store.GetSongDataModelById(1), nullptr);
    EXPECT_EQ(store.GetSongDataModelById(1)->name, "first");
    EXPECT_EQ(store.GetSongDataModelById(1), store.allSongs[0]);  // shared, not copied
    EXPECT_EQ(store.GetSongDataModelById(2), nullptr);            // Hot
    EXPECT_EQ(store.GetSongDataModelById(3), nullptr);            // New
    EXPECT_NE(store.GetSongDataModelById(5), nullptr);  // an unknown type stays in the main list
    EXPECT_EQ(store.GetSongDataModelById(42), nullptr);
}

TEST(TileData, ANewTileIsEmptyWithANormalLayout) {
    const TileData tile;
    EXPECT_TRUE(tile.notes.empty());
    EXPECT_EQ(tile.type, TileType::Empty);
    EXPECT_EQ(tile.subType, TileType::Normal);
    EXPECT_EQ(tile.score, 0);
    EXPECT_EQ(tile.durationInTicks, 0);
}

}  // namespace
}  // namespace vandor::keyfall
