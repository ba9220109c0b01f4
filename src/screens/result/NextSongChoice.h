#pragma once

#include <vector>

#include "engine/core/GameContext.h"
#include "records/StoreDataModel.h"

namespace vandor::keyfall {

// The song the result screen suggests next: the cheapest priced song not bought yet
// (catalogue order among equal prices); when every priced song is owned, the last
// catalogue song the player can play without paying.
class NextSongChoice {
  public:
    NextSongChoice() = delete;

    // None only when no catalogue song qualifies (an empty catalogue).
    static SongRef Choose(engine::GameContext& context, const std::vector<SongRef>& allSongs);
};

}  // namespace vandor::keyfall
