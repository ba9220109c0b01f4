#pragma once

#include <memory>
#include <string>

#include "engine/core/GameContext.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "records/SongDataModel.h"

namespace vandor::keyfall {

// How a song list starts a song: a new level for it becomes the per-play record's current
// one, the click is counted as the screen's, and the board opens.
struct SongStart {
    ClickItem click;
    // Lists reached from the menu start a plain run: not a video's or a mission's song.
    bool clearsRunOrigin = true;

    void Start(engine::GameContext& context, const std::shared_ptr<SongDataModel>& song) const;

    // The last-played card's tap: the session's last level again (a counted replay when
    // `countsReplay`), else a new level for the card's song; without either, nothing.
    static void ReplayLast(engine::GameContext& context,
                           const std::shared_ptr<SongDataModel>& cardSong, bool countsReplay);
    // Counts a three-star song for the achievements that follow them.
    static void Add3StarSongs(engine::GameContext& context);
};

}  // namespace vandor::keyfall
