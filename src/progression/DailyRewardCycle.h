#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigModel.h"

namespace vandor::keyfall {

// The once-a-day gift: a cycle of steps, one step further on each claimed day. The stored
// text says when the last claimed popup opened and which step it paid ("<date>_<index>").
class DailyRewardCycle {
  public:
    static constexpr int kStepCount = 7;
    static inline const std::vector<int> kDefaultDiamonds{5, 10, 10, 10, 15, 20, 25};
    static inline const std::vector<int> kDefaultLives{0, 0, 0, 3, 2, 3, 5};

    // What today's check decided; `text` is what the popup is handed (and a claim stores).
    struct Check {
        bool due = false;
        int index = 0;
        std::string text;
    };

    DailyRewardCycle() = delete;

    // The configuration's amounts per step, or the defaults when it has none.
    static const std::vector<int>& Diamonds(const GameConfigModel& config);
    static const std::vector<int>& Lives(const GameConfigModel& config);
    // The steps the popup can show and pay: one per amount, at most kStepCount.
    static int StepCount(const GameConfigModel& config);

    // "2026-12-31 23:59:58": the same text for the same moment on every device.
    static std::string FormatDate(std::chrono::local_seconds moment);
    static std::optional<std::chrono::local_seconds> ParseDate(std::string_view text);
    static std::string Join(std::chrono::local_seconds moment, int index);

    // The decision of one start from the stored text and the local time. A text that is
    // not one this game wrote counts as none (and is logged); a claim on a later day than
    // today (a clock set back) gives no gift.
    static Check Decide(std::string_view stored, std::chrono::local_seconds now, int stepCount);
};

}  // namespace vandor::keyfall
