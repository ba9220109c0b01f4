/*
 * Checks the layout of a month as a calendar grid and the choice of a song for each day's mission.
 * The rules take a clock that the tests set by hand and a picker that turns a number of candidates
 * into an index, so every draw is predictable. Missions are stored by day number in the data
 * passed to each call: a stored one is returned again while it belongs to the current local month
 * and its song is in the catalogue, otherwise a new one is drawn. The picker of the fixture also
 * notes each candidate count, which shows how often a draw took place.
 */
#include "progression/DailyMissions.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "backends/headless/ManualClock.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using namespace std::chrono;

TEST(MonthGridTest, LaysOutWholeWeeks) {
    struct Case {
        year_month month;
        int days;
        int firstWeekday;
        int cells;
    };
    // The cell count is the leading blanks plus the days, rounded up to whole weeks: 6 + 30 = 36
    // becomes 42, while 0 + 28 is already four full weeks.
    const Case cases[] = {
        {2026y / November, 30, 0, 35},  // starts on a Sunday
        {2025y / November, 30, 6, 42},  // 30 days from a Saturday: six blanks before and after
        {2026y / February, 28, 0, 28},  // 28 days from a Sunday: exactly four weeks
        {2028y / February, 29, 2, 35},  // a leap year
        {2026y / January, 31, 4, 35},
    };
    for (const Case& c : cases) {
        const MonthGrid grid = MonthGrid::Of(c.month);
        EXPECT_EQ(grid.days, c.days);
        EXPECT_EQ(grid.firstWeekday, c.firstWeekday);
        EXPECT_EQ(grid.CellCount(), c.cells);
        // Cells are counted from 0, so the first day lies at the index equal to its weekday. Cells
        // without a day give 0.
        EXPECT_EQ(grid.DayAt(c.firstWeekday), 1);
        EXPECT_EQ(grid.DayAt(c.firstWeekday + c.days - 1), c.days);
        // For February 2026 this index is 28, one past the last cell, and the answer must still be
        // 0.
        EXPECT_EQ(grid.DayAt(c.firstWeekday + c.days), 0);
        // A month starting on weekday 0 has no blank cell before day 1 to ask about.
        if (c.firstWeekday > 0) {
            EXPECT_EQ(grid.DayAt(c.firstWeekday - 1), 0);
        }
    }
}

struct DailyMissionsTest : ::testing::Test {
    DailyMissionsTest() {
        // The songs are numbered in catalogue order, so with the picker that takes index 0 the
        // lowest free number comes first.
        for (int i = 0; i < 5; ++i) {
            auto song = std::make_shared<SongDataModel>();
            song->storeID = "song" + std::to_string(i);
            song->name = "Song " + std::to_string(i);
            song->author = "Author " + std::to_string(i);
            songs.push_back(song);
        }
        SetLocal(2026y / March / 15);
    }
    void SetLocal(year_month_day day) { clock.SetLocalNow(local_days{day} + hours{10}); }
    // Always the first candidate, so a test knows which song comes.
    DailyMissions Rules() {
        // The picker captures the fixture, so the returned rules must not outlive it. They see
        // later changes of the clock, which lets a test move the time after creating them.
        return DailyMissions(clock, [this](int count) {
            counts.push_back(count);
            return 0;
        });
    }

    backends::headless::ManualClock clock;
    std::vector<SongRef> songs;
    std::vector<int> counts;
    DailyMissionData data;
};

TEST_F(DailyMissionsTest, ANewMissionAsksThreeStarsOfAFreshSong) {
    const std::optional<SongMissionModel> mission = Rules().GetSongMissionInDaynum(data, 3, songs);
    ASSERT_TRUE(mission.has_value());
    EXPECT_EQ(mission->storeID, "song0");
    EXPECT_EQ(mission->title, "Song 0");
    EXPECT_EQ(mission->author, "Author 0");
    EXPECT_EQ(mission->requiredStars, 3);
    EXPECT_EQ(mission->archivedStars, 0);
    EXPECT_EQ(mission->status, DailyMissionStatus::NotComplete);
    // The activation date is the tick count of the UTC time, even though months are told apart by
    // local time.
    EXPECT_EQ(mission->activationDate,
              static_cast<double>(clock.UtcNow().time_since_epoch().count()));
    ASSERT_EQ(data.listSongMissions.count(3), 1u);
    // The mission returned is also the one stored under its day number.
    EXPECT_EQ(data.listSongMissions.at(3), *mission);
}

TEST_F(DailyMissionsTest, ADayKeepsItsSongInTheMonthAndDrawsAgainInTheNext) {
    DailyMissions rules = Rules();
    const SongMissionModel first = *rules.GetSongMissionInDaynum(data, 3, songs);
    // This is the last minute of March, so the mission stored on the 15th still counts.
    clock.SetLocalNow(local_days{2026y / March / 31} + hours{23} + minutes{59});
    EXPECT_EQ(*rules.GetSongMissionInDaynum(data, 3, songs), first);
    // The picker ran once: the second request was answered from the stored mission.
    EXPECT_EQ(counts.size(), 1u);

    SetLocal(2026y / April / 3);
    const SongMissionModel next = *rules.GetSongMissionInDaynum(data, 3, songs);
    // The old mission is still stored while the draw runs, so its song is not drawn again.
    EXPECT_NE(next.storeID, first.storeID);
    // The new mission replaces the old one under the same day number.
    EXPECT_EQ(data.listSongMissions.at(3), next);
    EXPECT_EQ(counts.size(), 2u);
}

TEST_F(DailyMissionsTest, AClockSetBackAcrossAMonthDrawsAgain) {
    DailyMissions rules = Rules();
    SetLocal(2026y / April / 10);
    const SongMissionModel april = *rules.GetSongMissionInDaynum(data, 3, songs);
    // Set back into March, the April mission is not this month's either.
    SetLocal(2026y / March / 3);
    const SongMissionModel march = *rules.GetSongMissionInDaynum(data, 3, songs);
    // April's song is still held by the stored mission during this draw, so the picker's first
    // candidate is another song.
    EXPECT_NE(march.storeID, april.storeID);
    EXPECT_EQ(data.listSongMissions.at(3), march);
}

TEST_F(DailyMissionsTest, TheMonthIsReadInTheLocalZone) {
    // 23:30 on 31 March in a zone two hours ahead is 21:30 UTC.
    clock.SetUtcOffset(hours{2});
    clock.SetLocalNow(local_days{2026y / March / 31} + hours{23} + minutes{30});
    DailyMissions rules = Rules();
    const SongMissionModel first = *rules.GetSongMissionInDaynum(data, 31, songs);
    // Ten past midnight here is 22:10 UTC on 31 March. In UTC both moments lie in March, so only a
    // comparison of local months leads to a new draw.
    clock.SetLocalNow(local_days{2026y / April / 1} + minutes{10});
    EXPECT_NE(rules.GetSongMissionInDaynum(data, 31, songs)->storeID, first.storeID);
}

TEST_F(DailyMissionsTest, DaysNeverShareASongWhileOthersAreLeft) {
    engine::LogCapture log;
    // Takes the last candidate, so the highest index that the count allows is used as well.
    DailyMissions rules(clock, [](int count) { return count - 1; });
    std::set<std::string> used;
    for (int day = 1; day <= 5; ++day) {
        used.insert(rules.GetSongMissionInDaynum(data, day, songs)->storeID);
    }
    // Five days gave five different songs, the whole catalogue.
    EXPECT_EQ(used.size(), 5u);
    // With five candidates the first index is 4, which is song4.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "found song4"));
}

TEST_F(DailyMissionsTest, WithEverySongTakenLastMonthsMissionsGiveWay) {
    DailyMissions rules = Rules();
    SetLocal(2026y / February / 20);
    for (int day = 1; day <= 4; ++day) {
        rules.GetSongMissionInDaynum(data, day, songs);  // song0 ... song3, last month
    }
    SetLocal(2026y / March / 15);
    // Last month's missions still hold song0 to song3, which leaves song4 as the only free song.
    EXPECT_EQ(rules.GetSongMissionInDaynum(data, 10, songs)->storeID, "song4");
    // Every song is some stored mission's: only this month's missions count now.
    EXPECT_EQ(rules.GetSongMissionInDaynum(data, 11, songs)->storeID, "song0");
}

TEST_F(DailyMissionsTest, WithEverySongTakenThisMonthSongsRepeat) {
    DailyMissions rules = Rules();
    // Gives each of the five songs a mission in the current month, so none is left for day 6.
    for (int day = 1; day <= 5; ++day) {
        rules.GetSongMissionInDaynum(data, day, songs);
    }
    const std::optional<SongMissionModel> sixth = rules.GetSongMissionInDaynum(data, 6, songs);
    ASSERT_TRUE(sixth.has_value());
    EXPECT_EQ(sixth->storeID, "song0");
    // The last draw chose from all five songs, because leaving out the used ones would have left
    // no candidate.
    EXPECT_EQ(counts.back(), 5);
}

TEST_F(DailyMissionsTest, AnEmptyCatalogueGivesNoMission) {
    engine::LogCapture log;
    // With no song to draw, the result is empty and no entry is stored for the day.
    EXPECT_FALSE(Rules().GetSongMissionInDaynum(data, 3, {}).has_value());
    EXPECT_TRUE(data.listSongMissions.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No catalogue song"));
}

TEST_F(DailyMissionsTest, AMissionWhoseSongLeftTheCatalogueIsDrawnAgain) {
    DailyMissions rules = Rules();
    EXPECT_EQ(rules.GetSongMissionInDaynum(data, 3, songs)->storeID, "song0");
    // The mission of day 3 still names song0, which can no longer be found. The next request
    // replaces it within the same month, and song1 is now the first candidate.
    songs.erase(songs.begin());
    engine::LogCapture log;
    EXPECT_EQ(rules.GetSongMissionInDaynum(data, 3, songs)->storeID, "song1");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "left the catalogue"));
}

}  // namespace
}  // namespace vandor::keyfall
