/*
 * Converts achievement definitions, property values and unlock progress between CSV text and the
 * model types. Reading runs through ForEachRecord, which drops the header and blank lines, then
 * trims and parses the fields; a bad record is logged and skipped while the rest still load.
 * Writing goes the other way, with Field quoting free text so that the CSV reader gets it back
 * whole. The property and progress dumps have matching restore methods that apply each line
 * through the manager, whereas DumpAchievements is for diagnosis only.
 */
#include "progression/achievements/AchievementCsv.h"

#include <charconv>
#include <functional>

#include "data/files/CSVReader.h"
#include "engine/core/Log.h"
#include "progression/achievements/AchievementManager.h"

namespace vandor::achievement {

namespace {

using engine::Log;
using Fields = std::vector<std::string>;

// Strips spaces and tabs only, and returns a view into the caller's text, which has to outlive it.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    // from_chars does not accept a plus sign, so "+5" is read as "5".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: "12x" and "3.5" stop early and are refused, and a number
    // too large for int reports an error.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A flag column: 1/true or 0/false; empty keeps the default.
std::optional<bool> ParseFlag(std::string_view text, bool fallback) {
    // There are three outcomes: a value, the fallback for an empty column, and nullopt for text
    // that is neither, which lets the caller reject the record instead of guessing.
    text = Trim(text);
    if (text.empty()) {
        return fallback;
    }
    if (text == "1" || text == "true" || text == "TRUE" || text == "True") {
        return true;
    }
    if (text == "0" || text == "false" || text == "FALSE" || text == "False") {
        return false;
    }
    return std::nullopt;
}

std::vector<std::string_view> SplitList(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(';');
        // Without another semicolon, at is npos and substr takes all that is left. "a; ;b;" gives
        // "a" and "b", as empty parts are dropped. The parts are views into the original text.
        const std::string_view part = Trim(text.substr(0, at));
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

// A line with no fields counts as blank too, so the readers behind ForEachRecord can use line[0]
// without a size check.
bool IsBlank(const Fields& line) {
    for (const std::string& field : line) {
        if (!Trim(field).empty()) {
            return false;
        }
    }
    return true;
}

// Every line but the header that is not blank.
void ForEachRecord(std::string_view text, const std::function<void(int, const Fields&)>& read) {
    utils::CSVReader::LoadFromString(text, [&read](int index, const Fields& line) {
        // Index 0 is dropped whatever it holds, so a text without a header loses its first record.
        // The index passed on is the reader's own, which the skip warnings show.
        if (index > 0 && !IsBlank(line)) {
            read(index, line);
        }
    });
}

void Skip(std::string_view form, int line, std::string_view reason) {
    Log::Warning("{} line {} skipped: {}", form, line, reason);
}

// A field as the CSV reader reads it back: quoted when it holds a comma, quote or line feed.
std::string Field(const std::string& text) {
    // Plain text goes out as it is. Otherwise it is wrapped in quotes and inner quotes are
    // doubled: a "b", c becomes "a ""b"", c".
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Writes conditions in the form ParseCondition reads, such as numSongPlayed>10, separated by
// semicolons. A missing list and an empty one both give an empty text.
std::string JoinConditions(const AchievementModel& model) {
    std::string text;
    if (!model.listConditions) {
        return text;
    }
    for (const OperatorModel& condition : *model.listConditions) {
        if (!text.empty()) {
            text += ';';
        }
        text += (condition.isSoloUse ? AchievementCsv::kSoloPrefix : "") + condition.propertyID +
                condition.expressionString + std::to_string(condition.targetValue);
    }
    return text;
}

std::string JoinRewards(const AchievementModel& model) {
    std::string text;
    for (const AchievementRewardModel& reward : model.listReward) {
        if (!text.empty()) {
            text += ';';
        }
        text += reward.type + ":" + std::to_string(reward.value);
    }
    return text;
}

std::optional<std::vector<OperatorModel>> ReadConditions(std::string_view text,
                                                         std::string& error) {
    std::vector<OperatorModel> conditions;
    for (std::string_view part : SplitList(text)) {
        std::optional<OperatorModel> condition = AchievementCsv::ParseCondition(part);
        if (!condition) {
            // One unreadable condition rejects the whole list. Leaving it out would give an
            // achievement that unlocks with less than its definition asks for.
            error = "the condition \"" + std::string(part) + "\" does not read";
            return std::nullopt;
        }
        conditions.push_back(std::move(*condition));
    }
    return conditions;
}

// Fields: ID, title, description, icon, conditions, rewards, hidden, active, tag.
AchievementModelRef ReadAchievement(const Fields& line, std::string& error) {
    // The first six columns have to be present, though only the ID has to hold text; hidden,
    // active and tag may be missing. On failure the result is null and error holds the reason for
    // the log.
    if (line.size() < 6) {
        error = "it has fewer than six columns";
        return nullptr;
    }
    auto model = std::make_shared<AchievementModel>();
    model->ID = std::string(Trim(line[0]));
    if (model->ID.empty()) {
        error = "it has no ID";
        return nullptr;
    }
    model->title = std::string(Trim(line[1]));
    model->description = std::string(Trim(line[2]));
    model->icon = std::string(Trim(line[3]));
    // An empty conditions column is a record without conditions, which gets no logic.
    if (!Trim(line[4]).empty()) {
        // Reached only when the column holds text, so a missing list afterwards means a parse
        // error, not an absence of conditions. A column with nothing but semicolons gives a list
        // that is present but empty.
        model->listConditions = ReadConditions(line[4], error);
        if (!model->listConditions) {
            return nullptr;
        }
    }
    for (std::string_view part : SplitList(line[5])) {
        std::optional<AchievementRewardModel> reward = AchievementCsv::ParseReward(part);
        if (!reward) {
            error = "the reward \"" + std::string(part) + "\" does not read";
            return nullptr;
        }
        model->listReward.push_back(std::move(*reward));
    }
    // A missing column is treated like an empty one, so an achievement is visible and active
    // unless told otherwise. The temporary string lasts until the call ends, and ParseFlag returns
    // no view into it.
    const std::optional<bool> hidden = ParseFlag(line.size() > 6 ? line[6] : "", false);
    const std::optional<bool> active = ParseFlag(line.size() > 7 ? line[7] : "", true);
    if (!hidden || !active) {
        error = "a flag column is neither 1 nor 0";
        return nullptr;
    }
    model->isHidden = *hidden;
    model->isActive = *active;
    model->tag = line.size() > 8 ? std::string(Trim(line[8])) : std::string();
    return model;
}

}  // namespace

// Reads an optional solo prefix, a property ID, one comparison sign and a whole number. "stars >
// 20" gives the ID "stars", the sign ">" and the target 20.
std::optional<OperatorModel> AchievementCsv::ParseCondition(std::string_view text) {
    text = Trim(text);
    OperatorModel condition;
    const std::string_view solo = kSoloPrefix;
    if (text.substr(0, solo.size()) == solo) {
        condition.isSoloUse = true;
        // Trimming again after the prefix means the text cannot start with a blank, so a sign at
        // position 0 is the sole case of a missing property ID.
        text = Trim(text.substr(solo.size()));
    }
    const auto at = text.find_first_of("=<>");
    if (at == std::string_view::npos || at == 0) {
        return std::nullopt;
    }
    // Just one character is taken as the sign. For "stars>=20" the rest is "=20", which is not a
    // number, so two-character comparisons are refused.
    const std::optional<int> target = ParseInt(text.substr(at + 1));
    if (!target) {
        return std::nullopt;
    }
    condition.propertyID = std::string(Trim(text.substr(0, at)));
    condition.expressionString = std::string(1, text[at]);
    condition.targetValue = *target;
    return condition;
}

std::optional<AchievementRewardModel> AchievementCsv::ParseReward(std::string_view text) {
    // Splits at the first colon: "life:3" gives type "life" and value 3, while "life:3:4" fails
    // because "3:4" is not a number.
    const auto at = text.find(':');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view type = Trim(text.substr(0, at));
    const std::optional<int> value = ParseInt(text.substr(at + 1));
    if (type.empty() || !value) {
        return std::nullopt;
    }
    return AchievementRewardModel{std::string(type), *value};
}

std::vector<PropertyModel> AchievementCsv::ReadProperties(std::string_view text) {
    std::vector<PropertyModel> properties;
    ForEachRecord(text, [&properties](int index, const Fields& line) {
        const std::string_view id = Trim(line[0]);
        const std::optional<int> initValue =
            line.size() > 1 ? ParseInt(line[1]) : std::optional<int>();
        if (id.empty() || !initValue) {
            Skip("Achievement property", index, "it needs an ID and a whole initial value");
            return;
        }
        PropertyModel property;
        property.ID = std::string(id);
        property.initValue = *initValue;
        // A property starts at its initial value; saved progress is applied later through
        // RestoreProperties.
        property.currentValue = *initValue;
        property.tag = line.size() > 2 ? std::string(Trim(line[2])) : std::string();
        properties.push_back(std::move(property));
    });
    return properties;
}

std::vector<AchievementModelRef> AchievementCsv::ReadAchievements(std::string_view text) {
    std::vector<AchievementModelRef> achievements;
    ForEachRecord(text, [&achievements](int index, const Fields& line) {
        std::string error;
        // The error text is filled in exactly when the model is null, so the other branch can log
        // it directly.
        if (AchievementModelRef model = ReadAchievement(line, error)) {
            achievements.push_back(std::move(model));
        } else {
            Skip("Achievement", index, error);
        }
    });
    return achievements;
}

// Saves the current values only. The header line is needed, because RestoreProperties goes through
// ForEachRecord, which discards the first line.
std::string AchievementCsv::DumpProperties(const AchievementManager& manager) {
    std::string text = "ID,value\n";
    for (const PropertyModel& property : manager.GetAllPropertiesData()) {
        text += Field(property.ID) + "," + std::to_string(property.currentValue) + "\n";
    }
    return text;
}

void AchievementCsv::RestoreProperties(AchievementManager& manager, std::string_view text) {
    ForEachRecord(text, [&manager](int index, const Fields& line) {
        const std::optional<int> value = line.size() > 1 ? ParseInt(line[1]) : std::optional<int>();
        if (!value) {
            Skip("Achievement property dump", index, "it needs an ID and a whole value");
            return;
        }
        // The value replaces the current one instead of being added, and properties absent from
        // the dump are not touched.
        manager.SetPropertyValue(std::string(Trim(line[0])), *value);
    });
}

std::string AchievementCsv::DumpUnlockedAndClaimed(const AchievementManager& manager) {
    std::string text = "ID,unlocked,claimed\n";
    for (const AchievementModelRef& model : manager.GetAllAchievementsData()) {
        // Achievements with neither mark are left out, which keeps the dump down to actual
        // progress.
        if (model->isUnlocked || model->isClaimed) {
            text += Field(model->ID) + "," + (model->isUnlocked ? "1" : "") + "," +
                    (model->isClaimed ? "1" : "") + "\n";
        }
    }
    return text;
}

// Restoring only adds marks and never clears one, so achievements missing from the text keep their
// state. Any text in a column counts as set, even "0", which is why the dump leaves an unset
// column empty.
void AchievementCsv::RestoreUnlockedAndClaimed(AchievementManager& manager, std::string_view text) {
    ForEachRecord(text, [&manager](int /*index*/, const Fields& line) {
        const std::string id(Trim(line[0]));
        if (line.size() > 1 && !Trim(line[1]).empty()) {
            manager.MarkAchievementAsUnlocked(id);
        }
        if (line.size() > 2 && !Trim(line[2]).empty()) {
            manager.MarkAchievementAsClaimed(id);
        }
    });
}

// These columns differ from the ones ReadAchievements expects: there is no icon or tag, the lists
// stand in brackets, and the unlocked and claimed states are added. The result therefore cannot be
// loaded back as definitions.
std::string AchievementCsv::DumpAchievements(const AchievementManager& manager) {
    std::string text = std::string(kDiagnosticHeader) + "\n";
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    for (const AchievementModelRef& model : manager.GetAllAchievementsData()) {
        text += Field(model->ID) + "," + Field(model->title) + "," + Field(model->description) +
                ",[" + JoinConditions(*model) + "],[" + JoinRewards(*model) + "]," +
                flag(model->isHidden) + "," + flag(model->isActive) + "," +
                flag(model->isUnlocked) + "," + flag(model->isClaimed) + "\n";
    }
    return text;
}

}  // namespace vandor::achievement
