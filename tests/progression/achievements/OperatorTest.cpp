/*
 * Tests the operator alone, fed by a property made in the test, without a manager. A property
 * change goes to the operator, which compares the value with its target and calls back when the
 * result changes between done and undone. The operator is given pointers to its model and
 * property, so each test declares those first and they outlive it. Invalid input and the limits of
 * solo operators are covered as well.
 */
#include "progression/achievements/Operator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "progression/achievements/Property.h"

namespace vandor::achievement {
namespace {

struct MeetsCase {
    const char* expression;
    int value;
    int target;
    bool done;
};

// "=" accepts values past the target because a counter can jump over it: 11 against 10 is done.
// ">" and "<" refuse equality, so 0 > 0 and 5 < 5 are not done.
TEST(OperatorTest, EqualsMeansAtLeastAndTheOthersAreStrict) {
    const MeetsCase cases[] = {
        {"=", 9, 10, false}, {"=", 10, 10, true}, {"=", 11, 10, true}, {">", 0, 0, false},
        {">", 1, 0, true},   {"<", 5, 5, false},  {"<", 4, 5, true},   {"<", -1, 0, true},
    };
    for (const MeetsCase& c : cases) {
        // The result is an optional compared with a bool. An empty optional is not equal to false,
        // so an unknown expression cannot pass as "not done".
        EXPECT_EQ(Operator::Meets(c.expression, c.value, c.target), c.done)
            << c.value << c.expression << c.target;
    }
    EXPECT_FALSE(Operator::Meets(">=", 1, 0).has_value());
    EXPECT_FALSE(Operator::Meets("", 1, 0).has_value());
}

// numSongPlayed "=" 10 fed 5, 10, 11, 9, 9, 12: done once at 10, undone once at 9, done
// again at 12; the repeated 9 and the 11 announce nothing.
TEST(OperatorTest, AnnouncesOnlyTheChangesBetweenDoneAndUndone) {
    Property plays(PropertyModel{"numSongPlayed", 0, 0, {}});
    const OperatorModel model{"numSongPlayed=10", "numSongPlayed", "=", 10, false};
    Operator op(&model, &plays);
    // The callbacks note CurrentValue, so the test also fixes that the operator stores the new
    // value before it calls back.
    std::vector<std::string> heard;
    op.SetOperatorCompleteCallBack(
        [&](Operator& o) { heard.push_back("done@" + std::to_string(o.CurrentValue())); });
    op.SetOperatorUndoneCallback(
        [&](Operator& o) { heard.push_back("undone@" + std::to_string(o.CurrentValue())); });
    for (int value : {5, 10, 11, 9, 9, 12}) {
        plays.SetValue(value);
    }
    const std::vector<std::string> expected = {"done@10", "undone@9", "done@12"};
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(op.IsCompleted());
    EXPECT_EQ(op.CurrentValue(), 12);
}

// Three kinds of bad input: an unknown expression, no property and no data. Construction must not
// fail, but the operator stays unconnected.
TEST(OperatorTest, BadDataLeavesAnInertOperatorAndSaysWhy) {
    engine::LogCapture log;
    Property plays(PropertyModel{"plays", 0, 0, {}});
    const OperatorModel bad{"plays>=1", "plays", ">=", 1, false};
    Operator invalid(&bad, &plays);
    Operator noProperty(&bad, nullptr);
    Operator noData(nullptr, &plays);
    // The property moves to 5, while the invalid operator still reports 0 because it did not
    // subscribe.
    plays.SetValue(5);
    EXPECT_FALSE(invalid.IsCompleted());
    EXPECT_EQ(invalid.CurrentValue(), 0);
    // Counts listeners from all three operators, including the one with a valid property but null
    // data.
    EXPECT_EQ(plays.OnValueChanged().ListenerCount(), 0u);
    EXPECT_TRUE(log.Contains(
        "Trying to initialize an Achievement Operator with an invalid expression string of >=. "
        "Skipping..."));
    EXPECT_TRUE(log.Contains(
        "Trying to initialize an Achievement Operator with a null property. Skipping..."));
    EXPECT_TRUE(
        log.Contains("Trying to initialize an Achievement Operator with null data. Skipping..."));
}

TEST(OperatorTest, ASoloOperatorTakesOneCallbackOfEachKindAndNoneIsNull) {
    engine::LogCapture log;
    Property plays(PropertyModel{"plays", 0, 0, {}});
    const OperatorModel solo{"plays=1", "plays", "=", 1, true};
    Operator op(&solo, &plays);
    int calls = 0;
    // A refused null must not use up the solo operator's one place; the real callback below still
    // gets it.
    EXPECT_EQ(op.SetOperatorCompleteCallBack(nullptr), engine::EventToken::None);
    EXPECT_TRUE(log.Contains(
        "You are trying to set call back for this Operator (plays=1) as null, skipping..."));
    EXPECT_NE(op.SetOperatorCompleteCallBack([&](Operator&) { ++calls; }),
              engine::EventToken::None);
    // Adds 100 so that a second callback kept by mistake shows in the sum: the total would no
    // longer be 1.
    EXPECT_EQ(op.SetOperatorCompleteCallBack([&](Operator&) { calls += 100; }),
              engine::EventToken::None);
    EXPECT_TRUE(log.Contains(
        "You are trying to set another call back for a Solo Operator (plays=1), skipping..."));
    // The undone kind has its own one place.
    EXPECT_NE(op.SetOperatorUndoneCallback([](Operator&) {}), engine::EventToken::None);
    plays.SetValue(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vandor::achievement
