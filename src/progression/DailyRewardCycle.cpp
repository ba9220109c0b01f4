/*
 * Turns the stored claim text into today's gift decision and writes the text that the next claim
 * will store. Decide splits the stored text at its last underscore, hands the left part to
 * ParseDate and the right part to ParseIndex, then compares whole local days and builds the new
 * text with Join. FormatDate and ParseDate must keep the same 19-character layout, since a text
 * that does not parse starts the cycle again at step 0. No state is kept here: the stored text,
 * the time and the step count all come from the caller.
 */
#include "progression/DailyRewardCycle.h"

#include <charconv>
#include <cstdio>

#include "engine/core/Log.h"

namespace vandor::keyfall {

namespace {

using namespace std::chrono;

// Reads exactly `width` digits.
bool ReadNumber(std::string_view text, std::size_t at, std::size_t width, int& value) {
    // The bound is checked before any pointer is formed, so a field running past the end fails
    // without being read.
    if (at + width > text.size()) {
        return false;
    }
    const char* first = text.data() + at;
    const char* last = first + width;
    // from_chars alone would take a leading minus and stop quietly at the first other character,
    // so "-1" or "1x" has to be refused here.
    for (const char* c = first; c != last; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
    }
    return std::from_chars(first, last, value).ec == std::errc{};
}

std::optional<int> ParseIndex(std::string_view text) {
    int value = 0;
    // At most three digits keeps the value within 0 to 999, so the + 1 in Decide cannot overflow.
    if (text.empty() || text.size() > 3 || !ReadNumber(text, 0, text.size(), value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

const std::vector<int>& DailyRewardCycle::Diamonds(const GameConfigModel& config) {
    return config.dailyrewardDiamonds.empty() ? kDefaultDiamonds : config.dailyrewardDiamonds;
}

const std::vector<int>& DailyRewardCycle::Lives(const GameConfigModel& config) {
    return config.dailyrewardLives.empty() ? kDefaultLives : config.dailyrewardLives;
}

int DailyRewardCycle::StepCount(const GameConfigModel& config) {
    // The shorter of the two limits wins: 5 configured amounts give 5 steps, 10 give kStepCount.
    const auto amounts = static_cast<int>(Diamonds(config).size());
    return amounts < kStepCount ? amounts : kStepCount;
}

std::string DailyRewardCycle::FormatDate(local_seconds moment) {
    // floor rounds towards the earlier day even before 1970, so the time of day left over is never
    // negative.
    const local_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss clock{moment - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<local_seconds> DailyRewardCycle::ParseDate(std::string_view text) {
    // YYYY-MM-DD HH:MM:SS
    constexpr std::size_t kLength = 19;
    if (text.size() != kLength || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadNumber(text, 0, 4, y) || !ReadNumber(text, 5, 2, mo) || !ReadNumber(text, 8, 2, d) ||
        !ReadNumber(text, 11, 2, h) || !ReadNumber(text, 14, 2, mi) ||
        !ReadNumber(text, 17, 2, s)) {
        return std::nullopt;
    }
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                              day{static_cast<unsigned>(d)}};
    // The digits alone would let through 2026-02-30 or 24:00:00; ok() checks the day against its
    // month and leap year.
    if (!date.ok() || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    return local_days{date} + hours{h} + minutes{mi} + seconds{s};
}

std::string DailyRewardCycle::Join(local_seconds moment, int index) {
    return FormatDate(moment) + "_" + std::to_string(index);
}

DailyRewardCycle::Check DailyRewardCycle::Decide(std::string_view stored, local_seconds now,
                                                 int stepCount) {
    engine::Log::Info("rewardDate:{}", stored);
    Check check;
    check.due = true;
    if (!stored.empty()) {
        const std::size_t split = stored.rfind('_');
        const std::optional<local_seconds> claimed =
            split == std::string_view::npos ? std::nullopt : ParseDate(stored.substr(0, split));
        const std::optional<int> last =
            split == std::string_view::npos ? std::nullopt : ParseIndex(stored.substr(split + 1));
        if (!claimed || !last) {
            engine::Log::Warning(
                "The stored daily reward \"{}\" is unreadable; starting the cycle "
                "again",
                stored);
        } else {
            // One step on, back to 0 past the end: with 7 steps, 2 gives 3 and 6 gives 0. An index
            // left from a longer cycle also lands on 0. The length of the gap plays no part, so
            // missed days do not reset the cycle.
            check.index = *last + 1 < stepCount ? *last + 1 : 0;
            // Calendar days are compared, not 24-hour spans: a claim at 23:50 and a start at 00:10
            // the next day differ by 1.
            const auto dayDifference = (floor<days>(now) - floor<days>(*claimed)).count();
            engine::Log::Info("{} index: {}", dayDifference, check.index);
            if (dayDifference <= 0) {
                engine::Log::Info("Hack detected. Congratulation ;). Enjoy your gift.");
                check.due = false;
                // Here index is already the next step, but text stays empty because there is
                // nothing to claim.
                return check;
            }
        }
    }
    check.text = Join(now, check.index);
    return check;
}

}  // namespace vandor::keyfall
