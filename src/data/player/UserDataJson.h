#pragma once

// The field lists of the player's record, in stored order; the key order of the text follows
// them. The daily missions are not listed: the stored record has no place for them. Read the
// text with ReadRecord<UserDataModel> and write it with WriteRecord.

#include <string_view>

#include "data/player/UserDataModel.h"
#include "records/RecordJson.h"

namespace vandor::keyfall {

template <>
struct RecordFields<ScoreItemModel> {
    static void List(auto& item, auto& visit) {
        visit("highestScore", item.highestScore);
        visit("highestStar", item.highestStar);
        visit("highestCrown", item.highestCrown);
        visit("itemName", item.itemName);
    }
};

template <>
struct RecordFields<UserPlayedSong> {
    static void List(auto& song, auto& visit) {
        visit("storeId", song.storeId);
        visit("songId", song.songId);
        visit("numViewAd", song.numViewAd);
    }
};

template <>
struct RecordFields<UserDataModel> {
    static void List(auto& user, auto& visit) {
        visit("life", user.life);
        visit("diamond", user.diamond);
        visit("listHighscore", user.listHighscore);
        visit("listBoughtSongs", user.listBoughtSongs);
        visit("isLoggedInFacebook", user.isLoggedInFacebook);
        visit("timeStartCountdown", user.timeStartCountdown);
        visit("timeToResumeAds", user.timeToResumeAds);
        visit("achievementPropertiesValueCSV", user.achievementPropertiesValueCSV);
        visit("achievementUnlockedAndClaimedCSV", user.achievementUnlockedAndClaimedCSV);
        visit("lastsyncDevice", user.lastsyncDevice);
        visit("dataVersion", user.dataVersion);
        visit("userPlayedSongs", user.userPlayedSongs);
        visit("userFavoriteSongs", user.userFavoriteSongs);
        visit("selectedSkinGame", user.selectedSkinGame);
        visit("unlockedSkinGames", user.unlockedSkinGames);
    }
};

// The player file's check of what it reads and keeps as a backup. A document with a value of
// the wrong type or out of range is no record: read leniently, it would give zero diamonds and
// no songs, and its next save would overwrite the backup that still has them.
inline bool IsUserDataText(std::string_view text) {
    return ReadWholeRecord<UserDataModel>(text).has_value();
}

}  // namespace vandor::keyfall
