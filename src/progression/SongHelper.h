#pragma once

#include <string_view>
#include <vector>

#include "engine/core/GameContext.h"
#include "progression/SongRowState.h"
#include "records/StoreDataModel.h"

namespace vandor::keyfall {

// The rules of which songs the player may play, read from the player's star total and
// bought songs every time: nothing about opening is stored.
class SongHelper {
  public:
    SongHelper() = delete;

    // Enough stars for a song that stars open (0 opens it for everyone), or bought.
    static bool IsOpened(engine::GameContext& context, const SongDataModel& song);
    // False while the player has no bought list.
    static bool IsBought(engine::GameContext& context, std::string_view storeID);
    static SongRowState RowState(engine::GameContext& context, const SongDataModel& song);
    // The catalogue's songs the player marked, in catalogue order.
    static std::vector<SongRef> FavoriteSongs(engine::GameContext& context);
    // An opened song drawn uniformly. With no opened song (or no catalogue) there is
    // nothing to hand out: none, with a warning, so the caller never starts a locked song.
    static SongRef RandomOpendedSong(engine::GameContext& context);
    // The rewarded videos each song still needs: its price less the videos counted when it
    // was first played. Once at start-up, after the catalogue and the player are loaded.
    static void CalStoreData(engine::GameContext& context);

    // The catalogue's songs list, empty without a catalogue.
    static const std::vector<SongRef>& AllSongs(engine::GameContext& context);
};

}  // namespace vandor::keyfall
