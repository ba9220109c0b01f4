#pragma once

#include <memory>

#include "records/LevelDataModel.h"

namespace vandor::keyfall {

// What screens hand to the game board for one play: the chosen level, where it came from and
// the chosen skin. Made anew at every start, never saved.
struct SessionDataModel {
    std::shared_ptr<LevelDataModel> currentLevel;
    std::shared_ptr<LevelDataModel> lastLevel;           // level of the last finished run
    std::shared_ptr<LevelDataModel> currentLevelOnline;  // carried, stays empty
    bool needAttentionAchievement = false;  // an achievement unlocked since the list was seen
    bool needAttentionSongList = false;     // songs unlocked since the song list was seen
    bool songFromClickRewardVideoAd = false;
    bool songFromDailyMission = false;
    int skinId = 0;
};

}  // namespace vandor::keyfall
