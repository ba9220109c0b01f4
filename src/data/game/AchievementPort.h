#pragma once

// What the game data manager needs of the achievement engine: hand it the two achievement
// texts, and read back its dumps of property values and of unlocked and claimed achievements.

#include <string>

namespace vandor::keyfall {

class AchievementPort {
  public:
    virtual ~AchievementPort() = default;

    virtual void InitializeWithCSV(const std::string& properties,
                                   const std::string& achievements) = 0;
    virtual std::string DumpCurrentProperties() = 0;
    virtual std::string DumpUnlockedAndClaimedAchievements() = 0;
};

// Until the achievement engine exists: takes the texts and has nothing to dump, so the dump
// files are left as they are.
class NoAchievements : public AchievementPort {
  public:
    void InitializeWithCSV(const std::string& /*properties*/,
                           const std::string& /*achievements*/) override {}
    std::string DumpCurrentProperties() override { return {}; }
    std::string DumpUnlockedAndClaimedAchievements() override { return {}; }
};

}  // namespace vandor::keyfall
