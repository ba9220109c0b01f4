#pragma once

// Stand-ins for the achievement engine and the analytics service until the game has them:
// they take every report and keep nothing, so a long session's memory does not grow with
// its taps.

#include <string>

#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"

namespace vandor::keyfall::desktop {

class NullAchievementLog : public AchievementLog {
  public:
    void LogAchievement(const std::string&, int) override {}
};

class NullAnalyticsEvents : public AnalyticsEvents {
  public:
    void LogCustomEvent(const std::string&, const AnalyticsParameters&) override {}
};

}  // namespace vandor::keyfall::desktop
