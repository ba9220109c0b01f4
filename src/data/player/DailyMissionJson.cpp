/*
 * Converts the daily missions between a map keyed by day and a stored record that lists the days.
 * Text that is no such record is refused whole, while single bad entries are dropped or repaired
 * so the other days survive.
 */
#include "data/player/DailyMissionJson.h"

#include <utility>

namespace vandor::keyfall {

namespace {

constexpr int kFirstDay = 1;
constexpr int kLastDay = 31;

bool IsKnownStatus(DailyMissionStatus status) {
    return status == DailyMissionStatus::NotComplete || status == DailyMissionStatus::Completed ||
           status == DailyMissionStatus::NotAvaiable;
}

}  // namespace

std::string WriteDailyMissions(const DailyMissionData& missions) {
    StoredDailyMissions stored;
    stored.totalArchivedStars = missions.totalArchivedStars;
    stored.days.reserve(missions.listSongMissions.size());
    for (const auto& [day, mission] : missions.listSongMissions) {
        stored.days.push_back({day, mission});
    }
    return WriteRecord(stored);
}

std::optional<DailyMissionData> ReadDailyMissions(std::string_view text) {
    std::optional<StoredDailyMissions> stored = ReadRecord<StoredDailyMissions>(text);
    if (!stored) {
        return std::nullopt;
    }
    DailyMissionData missions;
    missions.totalArchivedStars = stored->totalArchivedStars;
    for (DailyMissionDay& entry : stored->days) {
        // A day out of range would index past the month on the missions screen.
        if (entry.day < kFirstDay || entry.day > kLastDay) {
            continue;
        }
        if (!IsKnownStatus(entry.mission.status)) {
            // Only the status is reset; the mission keeps its song and stars.
            entry.mission.status = DailyMissionStatus::NotComplete;
        }
        // If a day is listed twice, the later entry replaces the earlier one.
        missions.listSongMissions[entry.day] = std::move(entry.mission);
    }
    return missions;
}

// Checks only that the record reads, so text whose days would all be dropped still passes.
bool IsDailyMissionText(std::string_view text) {
    return ReadRecord<StoredDailyMissions>(text).has_value();
}

}  // namespace vandor::keyfall
