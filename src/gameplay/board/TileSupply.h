#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/core/Scheduler.h"
#include "gameplay/rules/TileGenerator.h"
#include "records/LevelDataModel.h"
#include "records/TileData.h"

namespace vandor::keyfall {

// Where a song's tiles come from: the tile cache when it holds the same song
// version, otherwise a generation over the next frames whose result is cached.
// One generation at a time: a new request stops the one still running, which
// then reports nothing.
class TileSupply {
  public:
    // The tiles land in `tiles` (the run's tile list).
    TileSupply(engine::GameContext& context, std::vector<TileData>& tiles)
        : context_(context), tiles_(tiles) {}

    void Prepare(const LevelDataModel& level, TileBounds bounds,
                 std::function<void(float)> onProgress, std::function<void()> onComplete,
                 std::function<void(const std::string&)> onError);
    // Tiles that came another way (a packaged bundle) replace a generation still running.
    void Adopt(const std::vector<TileData>& tiles);
    bool IsPreparing() const { return generation_.IsRunning(); }

  private:
    engine::Routine Generate(LevelDataModel level, TileBounds bounds,
                             std::function<void(float)> onProgress,
                             std::function<void()> onComplete);

    engine::GameContext& context_;
    std::vector<TileData>& tiles_;
    engine::ScopedRoutine generation_;
};

}  // namespace vandor::keyfall
