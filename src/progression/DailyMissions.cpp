/*
 * Chooses the song for each day's mission and remembers it by day number in the player's mission
 * data. A stored mission is returned as long as it was made in the current local month and its
 * song is still listed; otherwise a new one is drawn and overwrites that day's entry. The draw
 * prefers songs no stored mission uses and relaxes that rule in steps until a song is found. Only
 * the passed data changes here, so keeping it is up to the caller.
 */
#include "progression/DailyMissions.h"

#include <algorithm>

#include "data/player/TimeHelper.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {

namespace {

using namespace std::chrono;

// The year stays in the result, so May of one year never matches May of the next.
year_month MonthOf(local_seconds moment) {
    const year_month_day date{floor<days>(moment)};
    return date.year() / date.month();
}

bool Uses(const DailyMissionData& data, const std::string& storeID,
          const std::function<bool(const SongMissionModel&)>& counts) {
    return std::any_of(
        data.listSongMissions.begin(), data.listSongMissions.end(),
        [&](const auto& entry) { return entry.second.storeID == storeID && counts(entry.second); });
}

}  // namespace

// Both moments are compared in the device's time zone. A mission made on 31 January at 23:30 UTC
// counts as February on a device two hours ahead.
bool DailyMissions::IsThisMonth(const SongMissionModel& mission) const {
    const auto made = floor<seconds>(TimeHelper::UnixTimeStampToDateTime(mission.activationDate));
    return MonthOf(clock_.ToLocal(made)) == MonthOf(clock_.LocalNow());
}

SongRef DailyMissions::FindSong(const std::vector<SongRef>& songs, const std::string& storeID) {
    const auto found = std::find_if(songs.begin(), songs.end(), [&](const SongRef& song) {
        return song && song->storeID == storeID;
    });
    return found != songs.end() ? *found : nullptr;
}

std::optional<SongMissionModel> DailyMissions::GetSongMissionInDaynum(
    DailyMissionData& data, int daynum, const std::vector<SongRef>& songs) const {
    engine::Log::Info("GetSongMissionInDaynum: {}", daynum);
    const auto stored = data.listSongMissions.find(daynum);
    if (stored != data.listSongMissions.end()) {
        const bool current = IsThisMonth(stored->second);
        // An empty catalogue says nothing about the song, so the stored mission is kept rather
        // than dropped.
        const bool listed = songs.empty() || FindSong(songs, stored->second.storeID) != nullptr;
        if (current && listed) {
            return stored->second;
        }
        if (current) {
            engine::Log::Warning(
                "The mission song {} of day {} left the catalogue; drawing another",
                stored->second.storeID, daynum);
        }
    }
    // The outdated entry is still in the map during the draw, so its song counts as used in the
    // first pass. If nothing can be drawn, that entry stays as it was.
    std::optional<SongMissionModel> mission = GetRandomMissionSong(data, songs);
    if (!mission) {
        return std::nullopt;
    }
    data.listSongMissions[daynum] = *mission;
    return mission;
}

std::vector<SongRef> DailyMissions::Candidates(const DailyMissionData& data,
                                               const std::vector<SongRef>& songs,
                                               bool thisMonthOnly, bool logExcluded) const {
    const auto counts = [this, thisMonthOnly](const SongMissionModel& mission) {
        return !thisMonthOnly || IsThisMonth(mission);
    };
    std::vector<SongRef> candidates;
    for (const SongRef& song : songs) {
        if (!song) {
            continue;
        }
        if (Uses(data, song->storeID, counts)) {
            if (logExcluded) {
                engine::Log::Error("found {}", song->storeID);
            }
            continue;
        }
        candidates.push_back(song);
    }
    return candidates;
}

std::optional<SongMissionModel> DailyMissions::GetRandomMissionSong(
    const DailyMissionData& data, const std::vector<SongRef>& songs) const {
    // Three passes, each looser: songs in no stored mission, then songs in none of this month's
    // missions, then every non-null song. Repeats therefore appear only once the catalogue is used
    // up.
    std::vector<SongRef> candidates = Candidates(data, songs, false, true);
    if (candidates.empty()) {
        candidates = Candidates(data, songs, true, false);
    }
    if (candidates.empty()) {
        std::copy_if(songs.begin(), songs.end(), std::back_inserter(candidates),
                     [](const SongRef& song) { return song != nullptr; });
    }
    if (candidates.empty()) {
        engine::Log::Warning("No catalogue song for a daily mission");
        return std::nullopt;
    }
    const int count = static_cast<int>(candidates.size());
    // The clamp keeps the index valid whatever the draw returns: with 5 candidates, a 5 becomes 4
    // and a -1 becomes 0. The empty check above guarantees count is at least 1.
    const int drawn = std::clamp(draw_(count), 0, count - 1);
    const SongDataModel& song = *candidates[static_cast<std::size_t>(drawn)];
    SongMissionModel mission;
    mission.activationDate =
        TimeHelper::DateTimeToUnixTimeStamp(TimeHelper::DateTime{clock_.UtcNow()});
    mission.requiredStars = kRequiredStars;
    mission.status = DailyMissionStatus::NotComplete;
    mission.archivedStars = 0;
    mission.storeID = song.storeID;
    mission.title = song.name;
    mission.author = song.author;
    return mission;
}

// Gives the number of days and the weekday of the 1st, with Sunday as 0. February 2024 gives 29
// and 4, a Thursday.
MonthGrid MonthGrid::Of(year_month month) {
    const year_month_day_last last{month / std::chrono::last};
    const weekday first{sys_days{month / 1}};
    return {static_cast<int>(static_cast<unsigned>(last.day())),
            static_cast<int>(first.c_encoding())};
}

}  // namespace vandor::keyfall
