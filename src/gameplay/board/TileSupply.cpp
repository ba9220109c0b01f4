/*
 * Fills the run's tile list from the cache, from a generation spread over frames, or from tiles
 * handed in directly. Prepare tries the cache first and starts Generate when the entry is missing
 * or has another version; Generate then writes the entry that a later Prepare can load. All paths
 * write to the same referenced list, so a running generation is stopped before another source
 * takes over.
 */
#include "gameplay/board/TileSupply.h"

#include <utility>

#include "loading/SaveBinarySongDataSystem.h"
#include "records/SongTileData.h"

namespace vandor::keyfall {

void TileSupply::Adopt(const std::vector<TileData>& tiles) {
    // A generation still running would replace these tiles when it ends.
    generation_.Stop();
    tiles_ = tiles;
}

void TileSupply::Prepare(const LevelDataModel& level, TileBounds bounds,
                         std::function<void(float)> onProgress, std::function<void()> onComplete,
                         std::function<void(const std::string&)> onError) {
    // Stopped even if this request then fails, so an older song's tiles cannot arrive after the
    // error.
    generation_.Stop();
    const auto& song = level.songData;
    if (song == nullptr) {
        if (onError) {
            onError("the level has no song record");
        }
        return;
    }
    auto cached = SaveBinarySongDataSystem::LoadTileData(context_.Platform().files, song->storeID);
    // A cached bundle without its song record cannot prove its version and is generated again.
    if (cached && cached->songDataModel && cached->songDataModel->version == song->version) {
        tiles_ = std::move(cached->titledata);
        if (onComplete) {
            // On a cache hit this runs before Prepare returns, so callers must be ready for it
            // during the call.
            onComplete();
        }
        return;
    }
    generation_.Start(context_.Routines(),
                      Generate(level, bounds, std::move(onProgress), std::move(onComplete)));
}

// The level and callbacks are taken by value because the routine outlives the Prepare call that
// started it.
engine::Routine TileSupply::Generate(LevelDataModel level, TileBounds bounds,
                                     std::function<void(float)> onProgress,
                                     std::function<void()> onComplete) {
    TileGenerator generator(level.noteData, level.playbackData, bounds);
    while (!generator.Step(context_.Clock(), 1.0f)) {
        // Reported only between unfinished steps; a generation that ends in its first step reports
        // no progress.
        if (onProgress) {
            onProgress(generator.Progress());
        }
        co_await engine::NextFrame{};
    }
    tiles_ = generator.TakeTiles();
    SongTileData bundle;
    // The song record carries the version that Prepare compares; Prepare has already ruled out a
    // null one.
    bundle.songDataModel = level.songData;
    bundle.titledata = tiles_;
    SaveBinarySongDataSystem::SaveTileData(context_.Platform().files, bundle,
                                           bundle.songDataModel->storeID);
    co_await engine::NextFrame{};
    if (onComplete) {
        onComplete();
    }
}

}  // namespace vandor::keyfall
