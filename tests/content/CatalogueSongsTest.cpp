// The packaged catalogue as a player meets it: every song can be reached, is playable from
// where the game gets it (its packaged tile bundle, or its MIDI file through the download
// cache), agrees with its catalogue row, and is won by a perfect player.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "authoring/SongNotationReader.h"
#include "backends/headless/HeadlessHost.h"
#include "data/PackagedConfig.h"
#include "data/game/StoreTable.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "loading/download/AssetDownloader.h"
#include "simulation/BundleFromMidi.h"
#include "simulation/Simulation.h"

namespace vandor::keyfall {
namespace {

namespace fs = std::filesystem;
using backends::headless::HeadlessHost;

using tests::ReadBytes;

StoreDataModel PackagedCatalogue() {
    StoreDataModel store;
    const bool read = ParseStoreData(ReadBytes(fs::path(KEYFALL_ASSETS_DIR) / "store.csv"), store);
    EXPECT_TRUE(read) << "the packaged store.csv does not read";
    return store;
}

std::vector<SongDataModel> CatalogueSongs() {
    std::vector<SongDataModel> songs;
    for (const SongRef& song : PackagedCatalogue().allSongs) {
        songs.push_back(*song);
    }
    return songs;
}

TEST(CatalogueTest, EverySongCanBeOpened) {
    const StoreDataModel store = PackagedCatalogue();
    ASSERT_GE(store.allSongs.size(), 16u);
    std::vector<int> thresholds;
    for (const SongRef& song : store.allSongs) {
        if (song->starsToUnlock < 0) {
            EXPECT_GT(song->pricePrimary, 0) << song->storeID << " is buy-only but free";
        } else {
            thresholds.push_back(song->starsToUnlock);
        }
    }
    // Stars come five a song from the songs already open: each threshold must be within
    // reach of the songs below it.
    std::sort(thresholds.begin(), thresholds.end());
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        EXPECT_LE(thresholds[i], static_cast<int>(5 * i))
            << "the song at " << thresholds[i] << " stars cannot be reached";
    }
}

// Every song written in our notation is in the catalogue with the tile it was written for.
TEST(CatalogueTest, EverySongSourceHasItsRow) {
    const StoreDataModel store = PackagedCatalogue();
    int sources = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(KEYFALL_SOURCE_DIR) / "assets" / "songs" / "src")) {
        if (entry.path().extension() != ".song") {
            continue;
        }
        ++sources;
        const std::string id = entry.path().stem().string();
        const auto song = authoring::ReadSongNotation(ReadBytes(entry.path()), entry.path());
        const auto row = std::find_if(store.allSongs.begin(), store.allSongs.end(),
                                      [&](const SongRef& s) { return s->storeID == id; });
        ASSERT_NE(row, store.allSongs.end()) << id << " has no catalogue row";
        EXPECT_EQ((*row)->tickPerTile, song.tickPerTile) << id;
    }
    EXPECT_GE(sources, 15);
}

class CatalogueSongTest : public ::testing::TestWithParam<SongDataModel> {
  protected:
    // The song's tiles as the game gets them.
    SongTileData Tiles(HeadlessHost& host) {
        const SongDataModel& row = GetParam();
        if (row.songURL.empty()) {
            auto bundle =
                SaveBinarySongDataSystem::LoadTileDataFromResource(host.Resources(), row.storeID);
            EXPECT_TRUE(bundle.has_value()) << "no packaged bundle and no songURL";
            return bundle.value_or(SongTileData{});
        }
        EXPECT_FALSE(host.Resources().Exists("songs/" + row.storeID))
            << "a downloaded song ships a bundle too";
        std::optional<std::vector<std::uint8_t>> bytes;
        std::string failure;
        AssetDownloader::Instance().DownloadAndCacheAsset(
            row.songURL, row.version, nullptr, [&](const std::string& why) { failure = why; },
            [&](const platform::WebRequest& request) { bytes = request.Bytes(); }, true, 15.0f);
        host.RunFor(1.0f);
        EXPECT_TRUE(bytes.has_value()) << row.songURL << ": " << failure;
        SongFileSettings settings;
        settings.name = row.name;
        settings.storeID = row.storeID;
        settings.version = row.version;
        settings.tickPerTile = row.tickPerTile;
        settings.speedModifier = row.speedModifier;
        settings.maxBPM = row.maxBPM;
        return simulation::BundleFromMidi(bytes.value_or(std::vector<std::uint8_t>{}), settings);
    }
};

TEST_P(CatalogueSongTest, PerfectPlayerWins) {
    const SongDataModel& row = GetParam();
    HeadlessHost host{HeadlessHost::Options{}};
    const SongTileData bundle = Tiles(host);
    ASSERT_NE(bundle.songDataModel, nullptr);
    // A packaged bundle carries the numbers of its row, or the run plays another song.
    EXPECT_EQ(bundle.songDataModel->version, row.version);
    EXPECT_EQ(bundle.songDataModel->tickPerTile, row.tickPerTile);
    EXPECT_FLOAT_EQ(bundle.songDataModel->speedModifier, row.speedModifier);
    EXPECT_FLOAT_EQ(bundle.songDataModel->maxBPM, row.maxBPM);
    ASSERT_GE(bundle.titledata.size(), 30u);

    simulation::SimulationOptions options;
    options.config = LoadPackagedConfig(host.Resources());
    options.minutesPlayed = 60;  // the song's own speed, past the new player's easing
    const simulation::SimulationResult result = simulation::RunSimulation(host, bundle, options);
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(result.won) << "stars " << result.stars << ", tiles " << result.tilesPlayed;
    EXPECT_EQ(result.stars, 5);
    // The figures of the catalogue's table of difficulty.
    std::printf("| %s | %zu | %.2f | %.2f | %.1f |\n", row.storeID.c_str(), bundle.titledata.size(),
                result.startTilesPerSecond, result.finalTilesPerSecond, result.seconds);
}

INSTANTIATE_TEST_SUITE_P(Packaged, CatalogueSongTest, ::testing::ValuesIn(CatalogueSongs()),
                         [](const auto& testCase) { return testCase.param.storeID; });

}  // namespace
}  // namespace vandor::keyfall
