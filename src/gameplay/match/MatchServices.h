#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gameplay/ports/GameplayServices.h"
#include "gameplay/ports/RewardedVideo.h"
#include "records/SongTileData.h"

namespace vandor::keyfall {

// Finds the tile bundle packaged with the game for a song's storeID; nothing when
// there is none.
using BundleLookup = std::function<std::optional<SongTileData>(const std::string& storeID)>;

// What the game screen and the continue popup call outside themselves: the run's
// services, the rewarded video, the board's random seed and the packaged bundles
// (empty: the platform's packaged resources). The owner keeps the referenced
// services alive for as long as the scenes exist.
struct MatchServices {
    GameplayServices gameplay;
    RewardedVideo& video;
    std::uint32_t seed = 1;
    BundleLookup bundles;
};

}  // namespace vandor::keyfall
