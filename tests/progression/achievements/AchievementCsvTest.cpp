/*
 * Checks the text forms of achievements and properties: reading data files, dumping and restoring
 * a player's progress, and a dump for diagnosis. A line that can't be read is logged and skipped,
 * and the lines after it are still read. Models read here become useful once the fixture's Start
 * hands them to the manager, which evaluates conditions and holds the values that the dumps write
 * out. The last test applies the same readers to the packaged data and compares its texts with the
 * localization table.
 */
#include "progression/achievements/AchievementCsv.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AchievementFixture.h"
#include "backends/headless/HeadlessHost.h"
#include "data/files/CSVReader.h"

namespace vandor::achievement {
namespace {

using AchievementCsvTest = AchievementFixture;

TEST_F(AchievementCsvTest, PropertiesSkipTheHeaderAndLinesThatDoNotRead) {
    // Two good rows are mixed with a blank line, a value that is no number, a row without an ID
    // and a row without a value.
    const auto properties = AchievementCsv::ReadProperties(
        "ID,initValue,tag\n"
        "plays,0\n"
        "dailyRuns, 2 ,daily\r\n"
        "\n"
        "broken,two\n"
        ",4\n"
        "alone\n");
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].ID, "plays");
    EXPECT_EQ(properties[0].tag, "");
    EXPECT_EQ(properties[1].ID, "dailyRuns");
    // The blanks around the number are ignored.
    EXPECT_EQ(properties[1].initValue, 2);
    EXPECT_EQ(properties[1].currentValue, 2);
    // The carriage return at the end of the line does not become part of the tag.
    EXPECT_EQ(properties[1].tag, "daily");
    // Three warnings for four unread lines: the blank one is passed over silently.
    EXPECT_EQ(log.Count("Achievement property line"), 3u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Achievement property line 4 skipped"));
}

TEST_F(AchievementCsvTest, AchievementsReadTheirConditionsRewardsFlagsAndTag) {
    // Rows "a" and "b" are valid, the first with every column filled and the second with most left
    // empty. Each of the other four breaks one rule.
    const auto achievements = AchievementCsv::ReadAchievements(
        "ID,title,description,icon,conditions,rewards,hidden,active,tag\n"
        "a,a_t,a_d,cup,plays=10;solo:diamonds>0,diamond:50;life:2,1,0,daily\n"
        "b,b_t,b_d,,,,\n"
        "c,c_t,c_d,,plays=>3,diamond:1,0,1,\n"
        "d,d_t,d_d,,plays=3,diamond:lots,0,1,\n"
        "e,e_t,e_d,,plays=3,,maybe,1,\n"
        "f,f_t\n");
    ASSERT_EQ(achievements.size(), 2u);
    const AchievementModel& a = *achievements[0];
    EXPECT_EQ(a.icon, "cup");
    ASSERT_TRUE(a.listConditions.has_value());
    ASSERT_EQ(a.listConditions->size(), 2u);
    EXPECT_EQ((*a.listConditions)[0].propertyID, "plays");
    // The condition "plays=10" is split at its operator into the property, "=" and 10.
    EXPECT_EQ((*a.listConditions)[0].expressionString, "=");
    EXPECT_EQ((*a.listConditions)[0].targetValue, 10);
    // The prefix "solo:" ends up in this flag; the first condition has no prefix.
    EXPECT_FALSE((*a.listConditions)[0].isSoloUse);
    EXPECT_TRUE((*a.listConditions)[1].isSoloUse);
    EXPECT_EQ((*a.listConditions)[1].expressionString, ">");
    ASSERT_EQ(a.listReward.size(), 2u);
    EXPECT_EQ(a.listReward[1].type, "life");
    EXPECT_EQ(a.listReward[1].value, 2);
    EXPECT_TRUE(a.isHidden);
    // The 0 in the column counts: an empty one would leave the achievement active, as row "b"
    // shows.
    EXPECT_FALSE(a.isActive);
    EXPECT_EQ(a.tag, "daily");
    // No conditions column: a record without a condition list; flags at their defaults.
    const AchievementModel& b = *achievements[1];
    // The missing list is kept apart from an empty one, so readers of the field have to test for
    // it first.
    EXPECT_FALSE(b.listConditions.has_value());
    EXPECT_TRUE(b.listReward.empty());
    EXPECT_TRUE(b.isActive);
    for (const char* line : {"Achievement line 3 skipped: the condition \"plays=>3\"",
                             "Achievement line 4 skipped: the reward \"diamond:lots\"",
                             "Achievement line 5 skipped: a flag column",
                             "Achievement line 6 skipped: it has fewer than six columns"}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, line)) << line;
    }
}

TEST_F(AchievementCsvTest, DumpsRestoreThePlayersStateIntoAFreshManager) {
    // The comma in the second ID would split its column, so the value only comes back if the dump
    // protects it.
    const std::vector<PropertyModel> properties = {Prop("plays"), Prop("odd,name")};
    // Builds new models on each call. The managers work on shared models, so reusing the first set
    // would hand the second manager achievements that are already unlocked.
    const auto goals = [] {
        return std::vector<AchievementModelRef>{Goal("a", {"plays=2"}), Goal("b", {"plays=5"}),
                                                Goal("c", {"plays=9"})};
    };
    Start(properties, goals());
    // A value of 6 meets the targets 2 and 5 but not 9, so "=" is also met by a value above its
    // target.
    manager.SetPropertyValue("plays", 6);
    manager.SetPropertyValue("odd,name", -3);
    manager.MarkAchievementAsClaimed("a");
    const std::string values = AchievementCsv::DumpProperties(manager);
    const std::string states = AchievementCsv::DumpUnlockedAndClaimed(manager);
    // Only unlocked achievements are listed, so "c" is absent. An unclaimed one has an empty last
    // column, not a 0.
    EXPECT_EQ(states, "ID,unlocked,claimed\na,1,1\nb,1,\n");

    AchievementManager restored;
    restored.Initialize(properties, goals());
    // The extra line is logged and ignored, and the values before it are still restored.
    AchievementCsv::RestoreProperties(restored, values + "garbage\n");
    AchievementCsv::RestoreUnlockedAndClaimed(restored, states);
    EXPECT_EQ(restored.GetPropertyValue("plays"), 6);
    EXPECT_EQ(restored.GetPropertyValue("odd,name"), -3);
    EXPECT_TRUE(restored.GetAchievement("a")->Data()->isClaimed);
    EXPECT_TRUE(restored.GetAchievement("b")->IsUnlocked());
    EXPECT_FALSE(restored.GetAchievement("b")->Data()->isClaimed);
    EXPECT_FALSE(restored.GetAchievement("c")->IsUnlocked());
    EXPECT_TRUE(log.Contains("Achievement property dump line"));
}

TEST_F(AchievementCsvTest, TheDiagnosticDumpListsConditionsAndRewardsInBrackets) {
    auto goal = Goal("a", {"plays=2", "solo:wins>0"});
    goal->listReward = {{"diamond", 5}, {"life", 1}};
    Start({Prop("plays"), Prop("wins")}, {goal});
    // Conditions and rewards are written in the form in which they are read. Semicolons separate
    // the items within the brackets, since commas separate the columns.
    EXPECT_EQ(AchievementCsv::DumpAchievements(manager),
              std::string(AchievementCsv::kDiagnosticHeader) +
                  "\na,a_title,,[plays=2;solo:wins>0],[diamond:5;life:1],0,1,0,0\n");
}

// The packaged data: every line reads, every condition names a packaged property, and every
// text it shows is in each language of the packaged table.
TEST_F(AchievementCsvTest, ThePackagedDataReadsWholeAndIsLocalised) {
    backends::headless::HeadlessHost host;
    const auto propertyText = host.Resources().LoadText("achievementProperties");
    const auto achievementText = host.Resources().LoadText("achievement");
    const auto texts = host.Resources().LoadText("localization");
    // The three texts are dereferenced below, so the test has to stop here if one is absent.
    ASSERT_TRUE(propertyText && achievementText && texts);

    const std::vector<PropertyModel> properties = AchievementCsv::ReadProperties(*propertyText);
    const std::vector<AchievementModelRef> achievements =
        AchievementCsv::ReadAchievements(*achievementText);
    // Both readers use this word when they drop a line, so its absence means that every line was
    // read.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "skipped"));
    // These are lower limits, so the packaged data can grow without a change here.
    EXPECT_GE(properties.size(), 13u);
    EXPECT_GE(achievements.size(), 10u);

    // Gives the conditions to a manager, which logs a condition whose property it can't find.
    Start(properties, achievements);
    // A record lost on the way into the manager would make the two sizes differ.
    EXPECT_EQ(manager.GetAllAchievementsData().size(), achievements.size());
    EXPECT_FALSE(log.Contains("Could not find property"));
    EXPECT_FALSE(manager.GetAllAchievementsDataWithTag("daily").empty());
    EXPECT_FALSE(manager.GetAllAchievementsDataWithTag("").empty());

    std::set<std::string> localised;
    utils::CSVReader::LoadFromString(*texts,
                                     [&localised](int, const std::vector<std::string>& line) {
                                         // A text counts as localised only when its row has
                                         // exactly four cells and none of them is empty. The first
                                         // cell is the key that titles and descriptions refer to.
                                         bool complete = line.size() == 4;
                                         for (const std::string& cell : line) {
                                             complete = complete && !cell.empty();
                                         }
                                         if (complete) {
                                             localised.insert(line[0]);
                                         }
                                     });
    for (const AchievementModelRef& model : achievements) {
        EXPECT_TRUE(localised.contains(model->title)) << model->title;
        EXPECT_TRUE(localised.contains(model->description)) << model->description;
        // The loop below would pass without checking anything if the list were empty.
        ASSERT_FALSE(model->listReward.empty()) << model->ID;
        for (const AchievementRewardModel& reward : model->listReward) {
            EXPECT_GT(reward.value, 0) << model->ID;
            EXPECT_TRUE(reward.type == "diamond" || reward.type == "life") << model->ID;
        }
    }
}

}  // namespace
}  // namespace vandor::achievement
