#pragma once

// The text forms of achievements: the two data files (properties; achievements with their
// conditions and rewards), the two dumps that keep a player's state, and a diagnostic dump.
// Every form is comma-separated with a header line. A line that cannot be read is logged
// and skipped; the others are kept.
//
// Achievement lines: ID, title, description, icon, conditions, rewards, hidden, active,
// tag. Conditions are "property=10;other>0" ("=" means at least; "solo:" before one makes
// it serve this achievement only); rewards are "diamond:50;life:2"; the flags are 1 or 0.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progression/achievements/AchievementModel.h"
#include "progression/achievements/PropertyModel.h"

namespace vandor::achievement {

class AchievementManager;

class AchievementCsv {
  public:
    AchievementCsv() = delete;

    static constexpr const char* kSoloPrefix = "solo:";
    static constexpr const char* kDiagnosticHeader =
        "ID,title,description,conditions,rewards,ishidden,isactive,isunlocked,isclaimed";

    // Lines: ID, initial value, optional tag. The current value starts at the initial one.
    static std::vector<PropertyModel> ReadProperties(std::string_view text);
    static std::vector<AchievementModelRef> ReadAchievements(std::string_view text);

    // "ID,value" per property, into the manager's properties.
    static std::string DumpProperties(const AchievementManager& manager);
    static void RestoreProperties(AchievementManager& manager, std::string_view text);
    // "ID,unlocked,claimed" per achievement; a column that is not empty means yes.
    static std::string DumpUnlockedAndClaimed(const AchievementManager& manager);
    static void RestoreUnlockedAndClaimed(AchievementManager& manager, std::string_view text);

    static std::string DumpAchievements(const AchievementManager& manager);

    // One condition or reward in the files' form; none when it does not read.
    static std::optional<OperatorModel> ParseCondition(std::string_view text);
    static std::optional<AchievementRewardModel> ParseReward(std::string_view text);
};

}  // namespace vandor::achievement
