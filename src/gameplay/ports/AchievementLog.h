#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vandor::keyfall {

// Where the run reports achievement progress ("totalNoteHit", "pickDiamondInGame",
// "totalMiss"). The achievement engine implements it.
class AchievementLog {
  public:
    virtual ~AchievementLog() = default;
    virtual void LogAchievement(const std::string& property, int value) = 0;
};

// Keeps every reported property in order; used where no achievement engine runs
// (tests and the simulator), so the calls can be checked.
class RecordingAchievementLog : public AchievementLog {
  public:
    void LogAchievement(const std::string& property, int value) override {
        calls.emplace_back(property, value);
    }
    int Total(const std::string& property) const {
        int total = 0;
        for (const auto& [name, value] : calls) {
            total += name == property ? value : 0;
        }
        return total;
    }

    std::vector<std::pair<std::string, int>> calls;
};

}  // namespace vandor::keyfall
