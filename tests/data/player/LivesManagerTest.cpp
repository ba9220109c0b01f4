/*
 * Checks how lives refill with time. The profile stores the time at which the current period
 * began; at setup the manager turns the time passed since then into whole lives and counts the
 * rest down second by second. Two clocks are at work: the UTC clock is frozen at kNow, while the
 * game's own clock is moved by RunFor and drives the countdown and the minute tick.
 */
#include "data/player/LivesManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CaseName.h"
#include "data/player/ProfileFixture.h"
#include "data/player/TimeHelper.h"
#include "engine/screens/ScreenStack.h"

namespace vandor::keyfall {
namespace {

using test_support::ProfileFixture;

// The quarter second has an exact binary form, so times built from it can be compared with
// EXPECT_EQ without a tolerance.
constexpr double kNow = 1766500000.25;
const TimeHelper::DateTime kNowTime =
    TimeHelper::Epoch() + std::chrono::seconds(1766500000) + std::chrono::milliseconds(250);

struct LivesFixture : ProfileFixture {
    LivesManager& lives = context.Get<LivesManager>();

    LivesFixture() {
        lives.SetUtcClock([] { return kNowTime; });
    }

    // Stores a record whose period began stampAge seconds before kNow; a negative age puts the
    // stamp in the future. The caller must change the configuration and call the countdown itself.
    void StartWith(int life, double stampAge) {
        UserDataModel saved;
        saved.life = life;
        saved.timeStartCountdown = kNow - stampAge;
        ASSERT_TRUE(host.file.Save(WriteRecord(saved)));
        StartProfile();
    }
};

struct RechargeCase {
    std::string name;
    int secondsPerLife;
    int life;  // of a maximum of 5
    double stampAge;
    int lifeAfter;
    bool counting;
    int secondsRemaining;
};

class Recharge : public LivesFixture, public ::testing::WithParamInterface<RechargeCase> {};

// With 300 s per life, 700 s hold two full periods and 100 s more: life goes from 2 to 4 and 300 -
// 100 = 200 s remain. At the maximum no countdown runs and the remaining time is 0.
TEST_P(Recharge, TheElapsedPeriodsRefillAndTheRestIsCountedDown) {
    const RechargeCase& c = GetParam();
    host.configs.secondsPerLife = c.secondsPerLife;
    StartWith(c.life, c.stampAge);
    lives.SetupCountdown();
    EXPECT_EQ(lives.CurrentLife(), c.lifeAfter);
    EXPECT_EQ(lives.IsCountingDown(), c.counting);
    EXPECT_EQ(lives.SecondsRemaining(), c.secondsRemaining);
    // A value of zero is replaced by 300 in the configuration itself, not just for this
    // calculation.
    EXPECT_EQ(host.configs.secondsPerLife, c.secondsPerLife > 0 ? c.secondsPerLife : 300);
}

// 1000 s would give three lives, but four of five can take only one. 700.9 s counts as 700, so 200
// s remain rather than 199. With the fallback of 300 s, 650 s give two lives and leave 250 s. A
// life of 7 is not cut down to 5, and the last stamp lies before 1970, so it is negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, Recharge,
    ::testing::Values(RechargeCase{"two of five 700 s ago", 300, 2, 700.0, 4, true, 200},
                      RechargeCase{"four of five 1000 s ago", 300, 4, 1000.0, 5, false, 0},
                      RechargeCase{"fractions are cut off", 300, 2, 700.9, 4, true, 200},
                      RechargeCase{"a stamp in the future", 300, 2, -50.0, 2, true, 300},
                      RechargeCase{"no seconds per life", 0, 1, 650.0, 3, true, 250},
                      RechargeCase{"above the maximum stays", 300, 7, 900.0, 7, false, 0},
                      RechargeCase{"decades ago", 300, 0, 2.0e9, 5, false, 0}),
    tests::NamedCase{});

TEST_F(LivesFixture, AFreshPeriodStampsNowAndTheCountdownAddsALife) {
    host.configs.secondsPerLife = 3;
    StartWith(2, 0.0);
    std::vector<int> seen;
    bus.Subscribe(MessageBusType::TimeLifeCountDown, MessageHandler([&](const Message& message) {
                      seen.push_back(*message.DataAs<int>());
                  }));
    // An obviously old stamp, to show that StartCountDown replaces it when the seconds given equal
    // a full period.
    profile.SetLastLifeCountdownUnixTimeStamp(5.0);
    lives.StartCountDown(3);
    EXPECT_EQ(profile.LastLifeCountdownUnixTimeStamp(), kNow);

    // Each elapsed second announces what is left, and reaching 0 adds the life. The next period
    // does not start by itself, so another three seconds change nothing and no timer is left
    // running.
    game.RunFor(3.5f);
    EXPECT_EQ(lives.CurrentLife(), 3);
    EXPECT_FALSE(lives.IsCountingDown());
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
    game.RunFor(3.0f);
    EXPECT_EQ(lives.CurrentLife(), 3);
    EXPECT_EQ(lives.Timing().RunningCount(), 0u);
}

TEST_F(LivesFixture, ACountdownPartWayThroughAPeriodKeepsTheStamp) {
    host.configs.secondsPerLife = 300;
    StartWith(2, 0.0);
    profile.SetLastLifeCountdownUnixTimeStamp(5.0);
    // 200 s is less than the period of 300 s, so the period is already under way and its stamp
    // must stay; a new stamp would throw away the time already waited.
    lives.StartCountDown(200);
    lives.StartCountDown(200);  // a restart does not count twice
    EXPECT_EQ(profile.LastLifeCountdownUnixTimeStamp(), 5.0);
    game.RunFor(2.5f);
    // Two whole seconds have passed in 2.5 s, hence 198. Two countdowns running side by side would
    // have taken off more.
    EXPECT_EQ(lives.SecondsRemaining(), 198);
}

TEST_F(LivesFixture, LifeChangesHaveNoBoundsAndALifeChangeStartsTheCountdown) {
    host.configs.secondsPerLife = 300;
    StartWith(0, 0.0);
    EXPECT_FALSE(lives.CanPlaySong());
    EXPECT_TRUE(lives.ReduceLife());
    // Life is not held at zero, so the recharge of 20 starts from -1 and ends at 19, above the
    // maximum of 5.
    EXPECT_EQ(lives.CurrentLife(), -1);
    lives.OnUserChoseToRechargeLife();
    EXPECT_EQ(lives.CurrentLife(), 19);
    lives.SetLife(4);
    lives.OnUserLifeChanged();
    EXPECT_TRUE(lives.IsCountingDown());
    EXPECT_EQ(lives.SecondsRemaining(), 300);
}

TEST_F(LivesFixture, SuggestingARechargeOpensTheLivesPopup) {
    auto& stack = context.Get<engine::ScreenStack>();
    // The popup's name is registered with a plain controller so that the stack has something to
    // open.
    stack.Register<engine::SceneController>(LivesManager::kLivesPopup);
    lives.SuggestRechargeLives();
    EXPECT_TRUE(stack.IsOpen(LivesManager::kLivesPopup));
}

TEST_F(LivesFixture, TheMinuteTickAnnouncesWholeMinutesAtMostOncePerFrame) {
    std::vector<int> minutes;
    bus.Subscribe(MessageBusType::TimePlay, MessageHandler([&](const Message& message) {
                      minutes.push_back(*message.DataAs<int>());
                  }));
    game.RunFor(59.0f);
    EXPECT_TRUE(minutes.empty());
    game.RunFor(1.5f);
    EXPECT_EQ(minutes, std::vector<int>{1});
    // A long pause: one frame, one announcement of the minutes reached.
    game.Clock().Advance(600.0f);
    context.Tick();
    game.Step();
    EXPECT_EQ(minutes, (std::vector<int>{1, 11}));
}

TEST(TimeHelper, UnixSecondsAndTimesConvertBothWays) {
    EXPECT_EQ(TimeHelper::DateTimeToUnixTimeStamp(TimeHelper::Epoch()), 0.0);
    EXPECT_EQ(TimeHelper::DateTimeToUnixTimeStamp(kNowTime), kNow);
    EXPECT_EQ(TimeHelper::UnixTimeStampToDateTime(kNow), kNowTime);
    // Times before the epoch must give negative seconds and keep their fraction.
    EXPECT_EQ(
        TimeHelper::DateTimeToUnixTimeStamp(TimeHelper::Epoch() - std::chrono::milliseconds(1500)),
        -1.5);
    const double stamp = 1766500000.5;
    EXPECT_EQ(TimeHelper::DateTimeToUnixTimeStamp(TimeHelper::UnixTimeStampToDateTime(stamp)),
              stamp);
}

}  // namespace
}  // namespace vandor::keyfall
