/*
 * Checks the manager from the outside: a property change reaches the operators that watch it, a
 * change in an operator reaches its achievements, and an achievement whose conditions all hold is
 * announced. Most tests load records through Start, set or increase properties, and then compare
 * the announced IDs, the stored state and the captured log. Resets by tag, malformed records,
 * unknown IDs and a manager that was not initialized are covered too. The log texts are compared
 * literally, so rewording a message in the manager breaks these tests.
 */
#include "progression/achievements/AchievementManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AchievementFixture.h"

namespace vandor::achievement {
namespace {

using AchievementManagerTest = AchievementFixture;

// Operators are keyed by their condition text, so the same text in two achievements gives one
// operator with two listeners.
TEST_F(AchievementManagerTest, TwoAchievementsWithOneConditionShareItsOperatorAndUnlockTogether) {
    Start({Prop("numSongPlayed")},
          {Goal("a", {"numSongPlayed=10"}), Goal("b", {"numSongPlayed=10"})});
    ASSERT_EQ(manager.Operators().size(), 1u);
    // Comparing addresses proves that the operator is shared; two operators with equal contents
    // would fail here.
    const Operator* shared = manager.Operators().at("numSongPlayed=10").get();
    EXPECT_EQ(manager.GetAchievement("a")->Operators().front(), shared);
    EXPECT_EQ(manager.GetAchievement("b")->Operators().front(), shared);
    // The manager names the conditions of the records themselves.
    EXPECT_EQ(manager.GetAchievement("b")->Data()->listConditions->front().ID, "numSongPlayed=10");

    manager.SetPropertyValue("numSongPlayed", 9);
    EXPECT_TRUE(unlockedIDs.empty());
    // 9 + 1 reaches the target of 10, and the one operator then completes both achievements,
    // announced in the order they were loaded.
    manager.IncreaseAchievementProperty("numSongPlayed", 1);
    EXPECT_EQ(unlockedIDs, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.Contains("Achievement Completed: a_title"));
    EXPECT_TRUE(log.Contains("Achievement Completed: b_title"));
}

// The "solo:" prefix is not part of the operator's key, as the log text shows. The second
// achievement finds the same operator but is refused a callback, so it stays locked even when the
// value reaches 5.
TEST_F(AchievementManagerTest, ASoloOperatorServesTheFirstAchievementOnly) {
    Start({Prop("numTimeReplay")},
          {Goal("first", {"solo:numTimeReplay=5"}), Goal("second", {"solo:numTimeReplay=5"})});
    EXPECT_TRUE(log.Contains(
        "You are trying to set another call back for a Solo Operator (numTimeReplay=5), "
        "skipping..."));
    manager.SetPropertyValue("numTimeReplay", 5);
    EXPECT_EQ(unlockedIDs, std::vector<std::string>{"first"});
    EXPECT_FALSE(Unlocked("second"));
}

// plays "=" 2 and diamonds ">" 0:
//   plays     1    2    2    1    2
//   diamonds  0    0    1    1    1
//   unlocked  -    -    yes  yes  yes (announced once)
TEST_F(AchievementManagerTest, UnlocksWhenEveryConditionHoldsAndNeverLocksAgain) {
    Start({Prop("plays"), Prop("diamonds")}, {Goal("both", {"plays=2", "diamonds>0"})});
    manager.SetPropertyValue("plays", 1);
    manager.SetPropertyValue("plays", 2);
    EXPECT_FALSE(Unlocked("both"));
    // plays has reached its target of 2, while diamonds is still 0 and "> 0" is strict, so one of
    // the two conditions is done.
    EXPECT_EQ(manager.GetAchievement("both")->NumOperatorCompleted(), 1);
    manager.SetPropertyValue("diamonds", 1);
    EXPECT_TRUE(Unlocked("both"));
    // Falling back to 1 undoes the plays condition, but the unlock stays.
    manager.SetPropertyValue("plays", 1);
    EXPECT_TRUE(Unlocked("both"));
    // The condition is met for a second time here; the ID must still be in the list once.
    manager.SetPropertyValue("plays", 2);
    EXPECT_EQ(unlockedIDs, std::vector<std::string>{"both"});
}

struct ProgressCase {
    const char* name;
    std::vector<const char*> conditions;
    // Both properties are set in each case, so two values are needed even when the conditions name
    // only p0.
    std::vector<int> values;  // of p0, p1 in order
    float progress;
};

// Progress is the average over the conditions. A finished condition counts 1, an unfinished one
// its value divided by its target: with p0 at 5 of 10 and p1 done, (0.5 + 1) / 2 = 0.75. Finished
// ones do not count more than 1, so p0 at 3 of 1 still gives (1 + 1) / 2 = 1. An unfinished one
// has no upper limit: 8 against "<4" gives 8 / 4 = 2.
TEST_F(AchievementManagerTest, ProgressIsEachConditionsShareDoneOrItsValuesPartOfTheTarget) {
    const ProgressCase cases[] = {
        {"half of one, all of the other", {"p0=10", "p1>0"}, {5, 1}, 0.75f},
        {"nothing yet", {"p0=10", "p1>0"}, {0, 0}, 0.0f},
        {"a zero target not met counts nothing", {"p1>0"}, {0, 0}, 0.0f},
        {"past the target of a '<' not met", {"p0<4"}, {8, 0}, 2.0f},
        {"every condition done", {"p0=1", "p1=1"}, {3, 1}, 1.0f},
    };
    for (const ProgressCase& c : cases) {
        // A manager per case, so the values and operators of one case cannot affect the next.
        AchievementManager fresh;
        // Goal takes an initializer list, which cannot be made from a vector, so the conditions
        // are added afterwards.
        auto goal = Goal("g", {});
        for (const char* text : c.conditions) {
            // The optional is read without a check, so the table must hold only texts that parse.
            goal->listConditions->push_back(*AchievementCsv::ParseCondition(text));
        }
        fresh.Initialize({Prop("p0"), Prop("p1")}, {goal});
        // A change the operators see, so the first values count too.
        fresh.SetPropertyValue("p0", c.values[0]);
        fresh.SetPropertyValue("p1", c.values[1]);
        EXPECT_FLOAT_EQ(fresh.GetAchievementProgress("g"), c.progress) << c.name;
    }
    // With no conditions there is nothing to average; the result is 0 and not a division by zero.
    // An unknown ID gives 0 as well.
    Start({Prop("p0")}, {Goal("empty", {})});
    EXPECT_EQ(manager.GetAchievementProgress("empty"), 0.0f);
    EXPECT_EQ(manager.GetAchievementProgress("nobody"), 0.0f);
}

// The empty tag selects records without a tag, not all of them; the call without an argument
// returns all. A tag matches as a part of the record's tag, so "daily" also finds "daily_bonus"
// but not "weekly".
TEST_F(AchievementManagerTest, TagsSelectTheUntaggedOrThoseContainingTheTagInOrder) {
    Start({Prop("p")},
          {Goal("once", {"p=1"}), Goal("day", {"p=1"}, "daily"), Goal("again", {"p=2"}),
           Goal("bonus", {"p=3"}, "daily_bonus"), Goal("week", {"p=4"}, "weekly")});
    // Keeps the order of the models, so the comparisons below check the order as well as the
    // selection.
    const auto ids = [](const std::vector<AchievementModelRef>& models) {
        std::vector<std::string> found;
        for (const auto& model : models) {
            found.push_back(model->ID);
        }
        return found;
    };
    EXPECT_EQ(ids(manager.GetAllAchievementsDataWithTag("")),
              (std::vector<std::string>{"once", "again"}));
    EXPECT_EQ(ids(manager.GetAllAchievementsDataWithTag("daily")),
              (std::vector<std::string>{"day", "bonus"}));
    EXPECT_EQ(ids(manager.GetAllAchievementsData()),
              (std::vector<std::string>{"once", "day", "again", "bonus", "week"}));
}

// Resetting achievements by tag also resets the counters behind them. Without that, dailyRuns
// would still be 3 and the achievement's condition would still hold right after the reset.
TEST_F(AchievementManagerTest, AResetByTagLocksAndUnclaimsAndStartsTheCountersAgain) {
    Start({Prop("dailyRuns", 0, "daily"), Prop("runs", 0)},
          {Goal("today", {"dailyRuns=3"}, "daily"), Goal("ever", {"runs=3"})});
    manager.SetPropertyValue("dailyRuns", 3);
    manager.SetPropertyValue("runs", 3);
    manager.MarkAchievementAsClaimed("today");
    ASSERT_TRUE(Unlocked("today"));

    manager.ResetAchievementsByTag("daily");
    const Achievement* today = manager.GetAchievement("today");
    EXPECT_FALSE(today->IsUnlocked());
    EXPECT_FALSE(today->Data()->isClaimed);
    EXPECT_FALSE(today->Operators().front()->IsCompleted());
    EXPECT_EQ(manager.GetPropertyValue("dailyRuns"), 0);
    // Other tags keep their state.
    EXPECT_TRUE(Unlocked("ever"));
    EXPECT_EQ(manager.GetPropertyValue("runs"), 3);

    // A new day counts again and unlocks again.
    manager.IncreaseAchievementProperty("dailyRuns", 3);
    EXPECT_TRUE(Unlocked("today"));
    EXPECT_EQ(unlockedIDs, (std::vector<std::string>{"today", "ever", "today"}));
}

// The start value is 1 rather than 0, which shows that a reset goes back to the start value and
// not to zero. 4 meets the target of 3; after the reset the operator sees 1 and is undone.
TEST_F(AchievementManagerTest, APropertyResetByTagIsAChangeTheOperatorsSee) {
    Start({Prop("dailyRuns", 1, "daily"), Prop("runs", 1)},
          {Goal("today", {"dailyRuns=3"}, "daily"), Goal("ever", {"runs=3"})});
    manager.SetPropertyValue("dailyRuns", 4);
    manager.SetPropertyValue("runs", 4);
    manager.ResetPropertiesByTag("daily");
    // A tag that no property has must change nothing: runs keeps its 4.
    manager.ResetPropertiesByTag("nothing");
    EXPECT_EQ(manager.GetPropertyValue("dailyRuns"), 1);
    EXPECT_EQ(manager.GetPropertyValue("runs"), 4);
    EXPECT_FALSE(manager.Operators().at("dailyRuns=3")->IsCompleted());
    EXPECT_EQ(manager.Operators().at("dailyRuns=3")->CurrentValue(), 1);
    // Unlocked stays unlocked: only an achievement reset locks.
    EXPECT_TRUE(Unlocked("today"));
}

TEST_F(AchievementManagerTest, UnknownIDsAreLoggedAndChangeNothing) {
    Start({Prop("p", 2)}, {Goal("g", {"p=5"})});
    manager.SetPropertyValue("q", 1);
    manager.IncreaseAchievementProperty("q", 1);
    // -1 is the answer for an unknown property, so callers cannot tell it from a stored -1.
    EXPECT_EQ(manager.GetPropertyValue("q"), -1);
    EXPECT_EQ(manager.GetProperty("q"), nullptr);
    EXPECT_EQ(manager.GetAchievement("h"), nullptr);
    manager.MarkAchievementAsUnlocked("h");
    manager.MarkAchievementAsClaimed("h");
    // The lists differ in length, so the whole call is refused: p keeps 2 although a value was
    // given for it.
    manager.SetPropertyValue(std::vector<std::string>{"p", "q"}, std::vector<int>{1});
    EXPECT_EQ(manager.GetPropertyValue("p"), 2);
    for (const char* line : {
             "Trying to set value of not-existing property: q, skipping...",
             "Trying to increase value of not-existing property: q, skipping...",
             "Trying to get value of not-existing property: q returning -1",
             "Could NOT found achievement: h, returning null...",
             "Size mismatched: List of properties (2) and list of values (1) are not identical "
             "in size, skipping...",
         }) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
    // Here the level is checked too; the loop above accepts a line at any level.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Could NOT found achievement property: q, returning null..."));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Size mismatched"));
}

// One load mixes good and bad records: a duplicate property, a condition on an unknown property, a
// null record, a duplicate ID, a record without a list and one already unlocked. Each problem must
// stay within its own record.
TEST_F(AchievementManagerTest, MalformedRecordsAreLoggedAndSkippedWhileTheRestWorks) {
    auto unlocked = Goal("done", {"p=100"});
    // An achievement loaded as unlocked gets no operators, since it has nothing left to wait for.
    unlocked->isUnlocked = true;
    auto noList = Goal("nolist", {});
    // Removes the list itself. The achievement is still created, but with no conditions it has no
    // way to unlock through properties.
    noList->listConditions.reset();
    Start({Prop("p", 1), Prop("p", 7)},
          {Goal("missing", {"p=1", "ghost=1"}), nullptr, Goal("ok", {"p=2"}), Goal("ok", {"p=9"}),
           noList, unlocked});

    // The duplicate property is the first one.
    EXPECT_EQ(manager.GetPropertyValue("p"), 1);
    EXPECT_EQ(manager.Properties().size(), 1u);
    EXPECT_EQ(manager.GetAchievement("missing"), nullptr);
    ASSERT_NE(manager.GetAchievement("nolist"), nullptr);
    EXPECT_EQ(manager.GetAchievement("done")->Operators().size(), 0u);
    // The three are "ok", "nolist" and "done"; "missing" failed, the null was skipped and the
    // second "ok" was refused.
    EXPECT_EQ(manager.GetAllAchievementsData().size(), 3u);
    EXPECT_EQ(manager.AddOperator(nullptr), nullptr);
    EXPECT_EQ(manager.AddAchievementProperty(nullptr), nullptr);
    for (const char* line : {
             "Trying to add new achievement property, but the collection already contains the "
             "same property: p, returning existed one.",
             "Could not find property: ghost, can't add operator...ghost=1",
             "Can NOT find suitable operator, creating Achievement failed for missing",
             "Trying to add new achievement, but the collection already contains the same "
             "property: ok",
         }) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
    for (const char* line : {
             "Trying to add new achievement with NULL data, skipping...",
             "List condition for achievement nolist is null, achievement will be created without "
             "any logic",
             "Trying to add new achievement property with NULL data, returning NULL",
         }) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, line)) << line;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Trying to add new operator with NULL data, returning NULL..."));

    // The failed achievement left no listener behind on the operator it had reached.
    manager.SetPropertyValue("p", 2);
    EXPECT_EQ(unlockedIDs, std::vector<std::string>{"ok"});
    EXPECT_EQ(manager.Operators().at("p=1")->OnOperatorDone().ListenerCount(), 0u);
}

// Uses TEST and not the fixture, as no records are loaded. Additions are ignored and queries give
// their empty answers, so callers may ask before loading has finished.
TEST(AchievementManagerBeforeInitialize, AnswersEveryQueryEmpty) {
    AchievementManager manager;
    const PropertyModel property{"p", 0, 0, {}};
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_EQ(manager.AddAchievementProperty(&property), nullptr);
    manager.AddAchievement(std::make_shared<AchievementModel>());
    EXPECT_TRUE(manager.GetAllAchievementsData().empty());
    EXPECT_TRUE(manager.GetAllAchievementsDataWithTag("").empty());
    EXPECT_TRUE(manager.GetAllPropertiesData().empty());
    EXPECT_EQ(manager.GetAchievementProgress("a"), 0.0f);
    EXPECT_EQ(manager.GetPropertyValue("p"), -1);
    EXPECT_EQ(manager.GetAchievement("a"), nullptr);
    EXPECT_TRUE(manager.CheckAllAchievements().empty());
}

TEST_F(AchievementManagerTest, ACounterStopsAtTheEndOfItsRange) {
    // One below the largest int, so adding 5 would overflow, which is undefined for signed
    // numbers. The increase must stop at the maximum instead. The empty achievement list is valid
    // input.
    Start({Prop("p", std::numeric_limits<int>::max() - 1)}, {});
    manager.IncreaseAchievementProperty("p", 5);
    EXPECT_EQ(manager.GetPropertyValue("p"), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace vandor::achievement
