#pragma once

// The daily missions' own file, kept beside the player's record (which has no place for
// them): the month's star total and one entry per day that has a mission.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/player/DailyMissionData.h"
#include "records/RecordJson.h"

namespace vandor::keyfall {

// One entry of the file; the map's key becomes a field because the text has only lists.
struct DailyMissionDay {
    int day = 0;  // of the month, 1-31
    SongMissionModel mission;
};

struct StoredDailyMissions {
    int totalArchivedStars = 0;
    std::vector<DailyMissionDay> days;
};

template <>
struct RecordFields<SongMissionModel> {
    static void List(auto& mission, auto& visit) {
        visit("activationDate", mission.activationDate);
        visit("storeID", mission.storeID);
        visit("title", mission.title);
        visit("author", mission.author);
        visit("archivedStars", mission.archivedStars);
        visit("requiredStars", mission.requiredStars);
        visit("status", mission.status);
    }
};

template <>
struct RecordFields<DailyMissionDay> {
    static void List(auto& entry, auto& visit) {
        visit("day", entry.day);
        visit("mission", entry.mission);
    }
};

template <>
struct RecordFields<StoredDailyMissions> {
    static void List(auto& stored, auto& visit) {
        visit("totalArchivedStars", stored.totalArchivedStars);
        visit("days", stored.days);
    }
};

std::string WriteDailyMissions(const DailyMissionData& missions);
// Nothing when the text is not the missions' file. Entries for no day of a month are dropped,
// an unknown status reads as not complete, and of two entries for one day the later counts.
std::optional<DailyMissionData> ReadDailyMissions(std::string_view text);
// The missions file's check of what it reads and keeps as a backup.
bool IsDailyMissionText(std::string_view text);

}  // namespace vandor::keyfall
