#pragma once

#include <map>
#include <string>

namespace vandor::keyfall {

// One day's mission: a catalogue song to play for three stars.
struct SongMissionModel {
    std::string storeId;
    int archivedStars = 0;

    bool operator==(const SongMissionModel&) const = default;
};

// The daily missions of the current month, held by the profile in memory.
struct DailyMissionData {
    int totalArchivedStars = 0;
    std::map<int, SongMissionModel> listSongMissions;  // day of month (1-31) -> mission

    bool operator==(const DailyMissionData&) const = default;
};

}  // namespace vandor::keyfall
