#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/player/DailyMissionData.h"
#include "data/player/ScoreItemModel.h"
#include "data/player/UserPlayedSong.h"

namespace vandor::keyfall {

// The player's saved record: lives, diamonds, best results, owned and played songs, skins
// and the achievement dumps. Stored as JSON (UserDataJson.h), every field but the daily
// missions, in this order.
struct UserDataModel {
    int life = 0;
    int diamond = 0;
    std::vector<ScoreItemModel> listHighscore;
    std::vector<std::string> listBoughtSongs;  // storeIDs
    bool isLoggedInFacebook = false;
    double timeStartCountdown = 0.0;  // Unix seconds, start of the running recharge period
    std::int64_t timeToResumeAds = 0;
    std::string achievementPropertiesValueCSV;
    std::string achievementUnlockedAndClaimedCSV;
    std::string lastsyncDevice;
    int dataVersion = 0;  // saves of this record
    std::vector<UserPlayedSong> userPlayedSongs;
    std::vector<int> userFavoriteSongs;  // song IDs
    int selectedSkinGame = 0;
    std::vector<int> unlockedSkinGames;
    // Not in the record's text: the manager reads them from their own file once the record is in.
    std::shared_ptr<DailyMissionData> dailyMissionData;
};

}  // namespace vandor::keyfall
