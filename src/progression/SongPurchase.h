#pragma once

#include "engine/core/GameContext.h"
#include "records/SongDataModel.h"

namespace vandor::keyfall {

// Which screen a purchase comes from; they differ in what they log.
enum class PurchaseScreen { Home, Favourites, SongList, ResultNextSong };

// Buying a song with diamonds, as every song list does when its buy button is tapped.
class SongPurchase {
  public:
    SongPurchase() = delete;

    // True when the song was bought: the balance covered the price, the song joined the
    // bought list and the price left the balance. Too few diamonds, or a song already
    // bought, change nothing. The caller refreshes the row.
    static bool TryToBuySong(engine::GameContext& context, const SongDataModel& song,
                             PurchaseScreen screen);
};

}  // namespace vandor::keyfall
