#pragma once

#include <map>
#include <string>

namespace vandor::keyfall {

enum class DailyMissionStatus { NotComplete = 0, Completed = 1, NotAvaiable = 2 };

// One day's mission: a catalogue song to play for three stars.
struct SongMissionModel {
    double activationDate = 0.0;  // Unix seconds at which the mission was made
    std::string storeID;
    std::string title;
    std::string author;
    int archivedStars = 0;
    int requiredStars = 3;
    DailyMissionStatus status = DailyMissionStatus::NotComplete;

    bool operator==(const SongMissionModel&) const = default;
};

// The daily missions of the current month. The player's stored record has no place for them:
// the game data manager keeps them in a file of their own (DailyMissionJson.h).
struct DailyMissionData {
    int totalArchivedStars = 0;
    std::map<int, SongMissionModel> listSongMissions;  // day of month (1-31) -> mission

    bool operator==(const DailyMissionData&) const = default;
};

}  // namespace vandor::keyfall
