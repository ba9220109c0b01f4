#pragma once

#include <string>

namespace vandor::keyfall {

// Where the run reports achievement progress ("totalNoteHit", "pickDiamondInGame",
// "totalMiss"). The achievement engine implements it.
class AchievementLog {
  public:
    virtual ~AchievementLog() = default;
    virtual void LogAchievement(const std::string& property, int value) = 0;
    // Starts the achievements of a tag ("daily") over; inert until an engine does it.
    virtual void ResetAchievementsWithTag(const std::string& /*tag*/) {}
};

// Takes every report and keeps nothing, so a long session's memory does not grow with its
// taps; used where no achievement engine runs.
class NullAchievementLog : public AchievementLog {
  public:
    void LogAchievement(const std::string& /*property*/, int /*value*/) override {}
};

}  // namespace vandor::keyfall
