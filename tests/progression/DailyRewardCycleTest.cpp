/*
 * Checks how the reward of a start is decided from one stored text, a date and a step index joined
 * by an underscore. Decide parses that text, compares its calendar day with the given local time
 * and returns whether a reward is due, which step comes next and, when one is due, the new text.
 * The time is passed in, so no clock is needed. The length of the cycle comes from the configured
 * or default amounts.
 */
#include "progression/DailyRewardCycle.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using namespace std::chrono;

// Noon is the default, so cases that don't name an hour stay clear of midnight.
local_seconds At(int y, unsigned m, unsigned d, int h = 12, int min = 0, int s = 0) {
    return local_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

TEST(DailyRewardCycleTest, DateTextReadsBackExactly) {
    // The last and first second of a year and a leap day with single-digit fields, which need
    // leading zeros to read back.
    for (const local_seconds moment :
         {At(2026, 12, 31, 23, 59, 59), At(2027, 1, 1, 0, 0, 0), At(2028, 2, 29, 7, 5, 3)}) {
        const std::string text = DailyRewardCycle::FormatDate(moment);
        // An empty result is never equal to a moment, so this also fails when the text doesn't
        // parse.
        ASSERT_EQ(DailyRewardCycle::ParseDate(text), moment) << text;
    }
    EXPECT_EQ(DailyRewardCycle::Join(At(2026, 3, 4, 5, 6, 7), 2), "2026-03-04 05:06:07_2");
}

TEST(DailyRewardCycleTest, RefusesTextItDidNotWrite) {
    // The whole text must fit the pattern and name a real moment: 30 February, hour 24, a
    // one-digit month and a trailing blank are each refused.
    for (const char* text :
         {"", "12/31/2026 11:59:59 PM", "2026-02-30 10:00:00", "2026-12-31 24:00:00",
          "2026-12-31T10:00:00", "2026-1-31 10:00:00", "2026-12-31 10:00:00 "}) {
        EXPECT_FALSE(DailyRewardCycle::ParseDate(text).has_value()) << text;
    }
}

TEST(DailyRewardCycleTest, DecidesEachStart) {
    struct Case {
        const char* name;
        std::string stored;
        local_seconds now;
        int steps;
        bool due;
        // When nothing is due, this is the step that will come next: a stored 4 gives 5.
        int index;
    };
    const local_seconds jan15 = At(2026, 1, 15, 8);
    // The next step is the stored one plus 1, starting over after the last: 6 of seven steps leads
    // to 0. An index outside the cycle restarts at 0, so 6 with five steps doesn't become 7 mod 5
    // = 2. Calendar days count, not 24 hours, and missed days do not reset the cycle.
    const Case cases[] = {
        {"first start", "", jan15, 7, true, 0},
        {"the day after step 0", "2026-01-14 23:59:59_0", jan15, 7, true, 1},
        {"a week later the cycle goes on", "2026-01-08 10:00:00_3", jan15, 7, true, 4},
        {"the day after the last step", "2026-01-14 10:00:00_6", jan15, 7, true, 0},
        {"new year", "2026-12-31 22:00:00_2", At(2027, 1, 1, 0, 0, 1), 7, true, 3},
        {"claimed earlier today", "2026-01-15 07:59:00_4", jan15, 7, false, 5},
        {"claimed tomorrow: the clock was set back", "2026-01-16 10:00:00_4", jan15, 7, false, 5},
        {"five amounts wrap after the fifth", "2026-01-14 10:00:00_4", jan15, 5, true, 0},
        {"an index past a shorter cycle", "2026-01-14 10:00:00_6", jan15, 5, true, 0},
        {"unreadable date", "yesterday_3", jan15, 7, true, 0},
        {"no index", "2026-01-14 10:00:00", jan15, 7, true, 0},
        {"negative index", "2026-01-14 10:00:00_-1", jan15, 7, true, 0},
    };
    for (const Case& c : cases) {
        const DailyRewardCycle::Check check = DailyRewardCycle::Decide(c.stored, c.now, c.steps);
        EXPECT_EQ(check.due, c.due) << c.name;
        EXPECT_EQ(check.index, c.index) << c.name;
        // The new text is compared only when a reward is due.
        if (c.due) {
            EXPECT_EQ(check.text, DailyRewardCycle::Join(c.now, c.index)) << c.name;
        }
    }
}

TEST(DailyRewardCycleTest, LogsTheCheck) {
    engine::LogCapture log;
    DailyRewardCycle::Decide("2026-01-15 07:00:00_1", At(2026, 1, 15), 7);
    EXPECT_TRUE(log.Contains("rewardDate:2026-01-15 07:00:00_1"));
    EXPECT_TRUE(log.Contains("0 index: 2"));
    EXPECT_TRUE(log.Contains("Hack detected. Congratulation ;). Enjoy your gift."));
    // Drops the lines of the first check, so the warning must come from the second.
    log.Clear();
    DailyRewardCycle::Decide("garbage", At(2026, 1, 15), 7);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unreadable"));
}

TEST(DailyRewardCycleTest, AmountsComeFromTheConfigurationOrTheDefaults) {
    GameConfigModel config;
    EXPECT_EQ(DailyRewardCycle::Diamonds(config), (std::vector<int>{5, 10, 10, 10, 15, 20, 25}));
    EXPECT_EQ(DailyRewardCycle::Lives(config), (std::vector<int>{0, 0, 0, 3, 2, 3, 5}));
    EXPECT_EQ(DailyRewardCycle::StepCount(config), 7);
    config.dailyrewardDiamonds = {1, 2, 3, 4, 5};
    // Five diamond amounts beside seven default lives give five steps; nine beside the same seven
    // give seven. Every step therefore has an amount in both lists.
    EXPECT_EQ(DailyRewardCycle::StepCount(config), 5);
    config.dailyrewardDiamonds = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(DailyRewardCycle::StepCount(config), 7);
}

}  // namespace
}  // namespace vandor::keyfall
