// Tile cache save and load of a 2,000-tile bundle through the disk file system in a
// temporary folder. Target: each at most 3 ms, the save in wall time too (Time): a cache is
// not synced, so it must not wait for the disk.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "backends/common/DiskFileSystem.h"
#include "loading/SaveBinarySongDataSystem.h"

namespace {

namespace fs = std::filesystem;
using vandor::backends::DiskFileSystem;
using vandor::keyfall::NoteData;
using vandor::keyfall::SaveBinarySongDataSystem;
using vandor::keyfall::SongDataModel;
using vandor::keyfall::SongTileData;
using vandor::keyfall::TileData;
using vandor::keyfall::TileType;

constexpr int kTiles = 2000;

// Three accompaniment notes per tile, every float a value with a long shortest form.
SongTileData MakeBundle() {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> jitter(0.0f, 0.001f);
    SongTileData bundle;
    bundle.songDataModel = std::make_shared<SongDataModel>();
    bundle.songDataModel->storeID = "bench_song";
    bundle.songDataModel->name = "Bench Song";
    bundle.songDataModel->version = 2;
    bundle.songDataModel->tickPerTile = 480;
    bundle.songDataModel->speedModifier = 1.0f;
    bundle.titledata.reserve(kTiles);
    for (int i = 0; i < kTiles; ++i) {
        TileData tile;
        tile.type = i % 9 == 0 ? TileType::LongNote : TileType::Normal;
        tile.subType = i % 7 == 0 ? TileType::Dual : TileType::Normal;
        tile.startTime = static_cast<float>(i) * 0.6f + jitter(random);
        tile.startTimeInTicks = static_cast<float>(480 * i);
        tile.durationInTicks = tile.type == TileType::LongNote ? 960 : 480;
        tile.duration = static_cast<float>(tile.durationInTicks) * 0.00125f;
        for (int n = 0; n < 3; ++n) {
            tile.notes.push_back({tile.startTime + 0.2f * static_cast<float>(n),
                                  40 + static_cast<int>(random() % 40), 0.3f + jitter(random), 240,
                                  480 * i + 160 * n, static_cast<float>(random() % 128) / 127.0f});
        }
        bundle.titledata.push_back(std::move(tile));
    }
    return bundle;
}

// A fresh folder under the system's temporary directory, removed at the end.
class TemporaryFolder {
  public:
    TemporaryFolder()
        : path_(fs::temp_directory_path() / ("keyfall-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    std::string Path() const { return path_.string(); }

  private:
    fs::path path_;
};

void BM_SaveTileData(benchmark::State& state) {
    TemporaryFolder folder;
    DiskFileSystem files(folder.Path());
    const SongTileData bundle = MakeBundle();
    for (auto _ : state) {
        if (!SaveBinarySongDataSystem::SaveTileData(files, bundle, "bench_song")) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(
        fs::file_size(SaveBinarySongDataSystem::GetSavePath(files, "bench_song")));
}
BENCHMARK(BM_SaveTileData)->Unit(benchmark::kMillisecond);

void BM_LoadTileData(benchmark::State& state) {
    TemporaryFolder folder;
    DiskFileSystem files(folder.Path());
    const SongTileData bundle = MakeBundle();
    SaveBinarySongDataSystem::SaveTileData(files, bundle, "bench_song");
    std::size_t tiles = 0;
    for (auto _ : state) {
        auto loaded = SaveBinarySongDataSystem::LoadTileData(files, "bench_song");
        tiles = loaded ? loaded->titledata.size() : 0;
        benchmark::DoNotOptimize(loaded);
    }
    if (tiles != static_cast<std::size_t>(kTiles)) {
        state.SkipWithError("the bundle did not load whole");
    }
}
BENCHMARK(BM_LoadTileData)->Unit(benchmark::kMillisecond);

}  // namespace
