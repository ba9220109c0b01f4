#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "data/player/DailyMissionData.h"
#include "platform/Clock.h"
#include "records/StoreDataModel.h"

namespace vandor::keyfall {

// The month's missions: each day up to today gets one catalogue song, drawn the first time
// the day is looked at in the month and kept until the same day of a later month.
class DailyMissions {
  public:
    static constexpr int kRequiredStars = 3;
    // Uniform in [0, count).
    using Draw = std::function<int(int count)>;

    DailyMissions(const platform::Clock& clock, Draw draw)
        : clock_(clock), draw_(std::move(draw)) {}

    // The day's mission, drawn anew when it has none, when its mission is from an earlier
    // month, or when its song left the catalogue. None only for an empty catalogue.
    std::optional<SongMissionModel> GetSongMissionInDaynum(DailyMissionData& data, int daynum,
                                                           const std::vector<SongRef>& songs) const;
    // A new mission for a song no stored mission has. When every song has one, the songs of
    // this month's missions are left out only; when even those are all, any song.
    std::optional<SongMissionModel> GetRandomMissionSong(const DailyMissionData& data,
                                                         const std::vector<SongRef>& songs) const;

    // Whether the mission was made in the local month of now.
    bool IsThisMonth(const SongMissionModel& mission) const;

    // The first catalogue song with the id, else null.
    static SongRef FindSong(const std::vector<SongRef>& songs, const std::string& storeID);

  private:
    std::vector<SongRef> Candidates(const DailyMissionData& data, const std::vector<SongRef>& songs,
                                    bool thisMonthOnly, bool logExcluded) const;

    const platform::Clock& clock_;
    Draw draw_;
};

// The calendar of one month: `firstWeekday` 0 for Sunday to 6 for Saturday.
struct MonthGrid {
    int days = 0;
    int firstWeekday = 0;

    static MonthGrid Of(std::chrono::year_month month);
    // Whole weeks: ceil((days + firstWeekday) / 7) * 7.
    int CellCount() const { return (days + firstWeekday + 6) / 7 * 7; }
    // The day a cell holds, 0 for a blank one.
    int DayAt(int cell) const {
        const int day = cell - firstWeekday + 1;
        return day >= 1 && day <= days ? day : 0;
    }
};

}  // namespace vandor::keyfall
