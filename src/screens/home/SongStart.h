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
};

}  // namespace vandor::keyfall
