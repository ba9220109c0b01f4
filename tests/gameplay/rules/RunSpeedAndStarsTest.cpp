// The run's speed curve, stars and continues, on a real run object.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CaseName.h"
#include "engine/core/Log.h"
#include "gameplay/BoardTestSupport.h"

namespace vandor::keyfall {
namespace {

using testing::BoardHarness;
using testing::Singles;

// One row of the speed table. tilesPerSecond is the tempo's share alone, and modifierUsed is the
// factor the run really applies, which can differ from the song's speedModifier for a new player.
struct StartSpeedCase {
    const char* name;
    float bpm;
    int denominator;
    float speedModifier;
    int minutesPlayed;  // -1: never played
    float tilesPerSecond;
    float modifierUsed;
};

// googletest finds this overload through the namespace of its argument and prints a failing row
// with its values instead of its raw bytes.
void PrintTo(const StartSpeedCase& c, std::ostream* out) {
    *out << c.name << " {bpm " << c.bpm << ", denominator " << c.denominator << ", speedModifier "
         << c.speedModifier << ", minutesPlayed " << c.minutesPlayed << "; want tilesPerSecond "
         << c.tilesPerSecond << ", modifierUsed " << c.modifierUsed << "}";
}

class StartSpeedTable : public ::testing::TestWithParam<StartSpeedCase> {};

// The tempo gives the tiles per second: 120 BPM is 2 beats a second, so 2 tiles at denominator 2
// and half as many at denominator 3. World speed is that times the tile length of 480 and the
// modifier, 2 * 480 * 1 = 960 in the first row. The local speed uses 484 in place of 480, which
// gives 968.
TEST_P(StartSpeedTable, BaseSpeedFollowsTempoAndNewPlayersGetAGentlerSong) {
    const StartSpeedCase& c = GetParam();
    BoardHarness run(Singles(100));
    if (c.minutesPlayed < 0) {
        // Never having played means that the key is absent, which is a different case from a
        // stored 0.
        run.host.Preferences().DeleteKey(KeyfallGamePlay::kTimePlayInGameKey);
    } else {
        run.host.Preferences().SetInt(KeyfallGamePlay::kTimePlayInGameKey, c.minutesPlayed);
    }
    run.bundle.BPM = c.bpm;
    run.bundle.denominator = c.denominator;
    run.bundle.songDataModel->speedModifier = c.speedModifier;
    LevelDataModel level;
    level.songData = run.bundle.songDataModel;
    run.gameplay.SetLevelData(level);
    run.gameplay.SetTilesData(&run.bundle);
    // Has to follow the two setters, since the reset works out the speeds from the level and the
    // tiles it finds.
    run.gameplay.ResetGame();

    KeyfallGamePlay& g = run.gameplay;
    EXPECT_FLOAT_EQ(g.State().tileLengthInUnit, 480.0f) << c.name;
    EXPECT_FLOAT_EQ(g.State().speedModifier, c.modifierUsed) << c.name;
    EXPECT_FLOAT_EQ(g.State().baseRunSpeed, c.tilesPerSecond * 480.0f * c.modifierUsed) << c.name;
    EXPECT_FLOAT_EQ(g.State().baseLocalRunSpeed, c.tilesPerSecond * 484.0f * c.modifierUsed)
        << c.name;
    // No row is faster than the continue speed of 960, so there is no soft start and the ratio is
    // simply the modifier.
    EXPECT_FLOAT_EQ(g.State().speedRatio, c.modifierUsed) << c.name;
    EXPECT_EQ(g.CurrentGameStage(), GameState::Initialized) << c.name;
}

// A new player's factor of 1.0 or 1.2 is replaced by 0.75, but a song already slower than normal
// keeps its 0.9, so this is not a plain minimum. The rows with nine and ten minutes mark the
// border: at ten the song's own factor is back.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartSpeedTable,
    ::testing::Values(
        StartSpeedCase{"quarter-note beat", 120.0f, 2, 1.0f, 60, 2.0f, 1.0f},
        StartSpeedCase{"eighth-note beat", 120.0f, 3, 1.0f, 60, 1.0f, 1.0f},
        StartSpeedCase{"first-time player, fast song", 60.0f, 2, 1.2f, -1, 1.0f, 0.75f},
        StartSpeedCase{"first-time player, slow song keeps its factor", 60.0f, 2, 0.9f, -1, 1.0f,
                       0.9f},
        StartSpeedCase{"nine minutes still counts as new", 60.0f, 2, 1.0f, 9, 1.0f, 0.75f},
        StartSpeedCase{"ten minutes played", 60.0f, 2, 1.2f, 10, 1.0f, 1.2f}),
    tests::NamedCase());

// A run object in state Playing with the speeds of the examples (world units per second).
struct RampHarness : BoardHarness {
    // The reset comes first because it computes the speeds anew and would overwrite the small
    // round numbers set after it.
    RampHarness() : BoardHarness(Singles(100)) {
        gameplay.ResetGame();
        gameplay.SetGameState(GameState::Playing);
        gameplay.SetBaseSpeed(3.0f);
        gameplay.SetSpeedModifier(1.0f);
        gameplay.SetMaxSpeed(3.0f);
        gameplay.SetSpeedAfterContinue(2.0f);
    }
    void Seconds(float seconds) { host.RunFor(seconds); }
};

TEST(SpeedRamp, ClimbsInStepsWhilePlayingAndHoldsOtherwise) {
    RampHarness run;
    KeyfallGamePlay& g = run.gameplay;
    // The arguments are start, target, duration and time step. Going from 2 to 3 in 3 seconds with
    // a step every 0.1 makes 30 steps of 0.0333, so the first one ends at 2.0333.
    g.IncreaseGameSpeed(2.0f, 3.0f, 3.0f, 0.1f);
    EXPECT_TRUE(g.State().isIncreasingSpeed);
    EXPECT_FLOAT_EQ(g.State().currentRunSpeed, 2.0f);

    run.Seconds(0.1f);
    EXPECT_NEAR(g.State().currentRunSpeed, 2.0333f, 1e-3f);
    EXPECT_NEAR(g.State().speedRatio, 2.0333f / 3.0f, 1e-3f);

    // A pause holds the climb without cancelling it: a whole second adds nothing, and the climb
    // goes on from the same speed afterwards.
    g.SetGameState(GameState::Paused);
    run.Seconds(1.0f);
    EXPECT_NEAR(g.State().currentRunSpeed, 2.0333f, 1e-3f);

    g.SetGameState(GameState::Playing);
    // About 2.9 seconds of climbing are left, so 3.5 covers them even if the pause shifted a step.
    run.Seconds(3.5f);
    EXPECT_FALSE(g.State().isIncreasingSpeed);
    // The last step may overshoot the target by less than a step.
    EXPECT_GE(g.State().currentRunSpeed, 3.0f - 1e-4f);
    EXPECT_LT(g.State().currentRunSpeed, 3.0f + 0.034f);
}

TEST(SpeedRamp, NeverLowersTheSpeedAndIsCappedByTheTopSpeed) {
    RampHarness run;
    KeyfallGamePlay& g = run.gameplay;
    g.SetCurrentSpeed(2.5f);
    // The target of 2.0 lies under the current 2.5, so no climb starts and the speed is not pulled
    // down.
    g.IncreaseGameSpeed(2.5f, 2.0f, 3.0f, 0.1f);
    EXPECT_FALSE(g.State().isIncreasingSpeed);
    EXPECT_FLOAT_EQ(g.State().currentRunSpeed, 2.5f);

    // Aiming above the cap climbs to the cap only.
    g.IncreaseGameSpeed(2.0f, 10.0f, 1.0f, 0.1f);
    run.Seconds(2.0f);
    // The climb from 2 to the cap of 3 takes ten steps of 0.1, and the margin is just over one
    // such step. Steps sized for the target of 10 would be 0.8 and could pass it.
    EXPECT_LT(g.State().currentRunSpeed, 3.0f + 0.11f);
}

// A refused call must leave both the speed and the climbing flag as they were. The three calls
// cover a duration shorter than its step, a zero step, and two negative values; the last needs a
// check of its own, because -1 is not less than -2.
TEST(SpeedRamp, InvalidArgumentsAreLoggedAndIgnored) {
    RampHarness run;
    engine::LogCapture log;
    KeyfallGamePlay& g = run.gameplay;
    g.SetCurrentSpeed(1.0f);
    g.IncreaseGameSpeed(1.0f, 2.0f, 0.05f, 0.1f);
    g.IncreaseGameSpeed(1.0f, 2.0f, 1.0f, 0.0f);
    g.IncreaseGameSpeed(1.0f, 2.0f, -1.0f, -2.0f);
    EXPECT_EQ(log.Count("Invalid arguments when trying to increase game speed."), 3u);
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Warning,
        "Invalid arguments when trying to increase game speed. Duration: 0.05, TimeStep: 0.1"));
    EXPECT_FALSE(g.State().isIncreasingSpeed);
    EXPECT_FLOAT_EQ(g.State().currentRunSpeed, 1.0f);
}

TEST(SoftStart, AFastSongStartsAtTheContinueSpeedAndClimbsOncePlaying) {
    BoardHarness run(Singles(100));
    KeyfallGamePlay& g = run.gameplay;
    // 3 tiles per second: 1440 world units per second, above the 960 continue speed.
    run.bundle.BPM = 180.0f;
    g.SetTilesData(&run.bundle);
    // Set before the reset because the climb takes its cap when the reset starts it. The reset
    // then leaves a cap of 480, yet the climb already under way still reaches 1440.
    g.SetMaxSpeed(5000.0f);
    g.ResetGame();
    EXPECT_FLOAT_EQ(g.State().baseRunSpeed, 1440.0f);
    EXPECT_FLOAT_EQ(g.State().currentRunSpeed, g.State().speedAfterContinue);
    EXPECT_TRUE(g.State().isIncreasingSpeed);
    // After the reset the cap is the song's top tempo (here its own tempo).
    EXPECT_FLOAT_EQ(g.State().maxRunSpeed, 1440.0f * (60.0f / 180.0f));

    // The state is still Initialized, so time passes without a step of the climb being taken.
    run.host.RunFor(1.0f);
    EXPECT_FLOAT_EQ(g.State().currentRunSpeed, g.State().speedAfterContinue)
        << "holds before the first tap";
    g.SetGameState(GameState::Playing);
    run.host.RunFor(3.2f);
    EXPECT_FALSE(g.State().isIncreasingSpeed);
    EXPECT_NEAR(g.State().currentRunSpeed, 1440.0f, 16.0f);
}

// No SetMaxSpeed here, so the first reset finds the cap the run object was built with, 3 * 480 =
// 1440, and the song's 1920 is never reached.
TEST(SoftStart, TheFirstRunIsCappedByTheComponentsOwnTopSpeed) {
    BoardHarness run(Singles(100));
    KeyfallGamePlay& g = run.gameplay;
    run.bundle.BPM = 240.0f;  // 1920 world units per second
    g.SetTilesData(&run.bundle);
    g.ResetGame();
    g.SetGameState(GameState::Playing);
    run.host.RunFor(4.0f);
    EXPECT_NEAR(g.State().currentRunSpeed, 3.0f * 480.0f, 20.0f);
}

// With 100 tiles the thresholds are 20, 40, 61, 80 and 100. A star is earned in three places that
// have to agree: the run's state, the counter and the stars on the screen.
TEST(Stars, EachThresholdEarnsOneStarAndAimsAtTheNextSpeedFactor) {
    BoardHarness run(Singles(100));
    KeyfallGamePlay& g = run.gameplay;
    // The reset turns maxBPM into the speed cap, so the change must come before it. With the cap
    // at the song's own tempo, a target of 1.1 times the base would leave nothing to climb.
    run.bundle.songDataModel->maxBPM = 120.0f;  // room to speed up
    g.ResetGame();
    g.SetGameState(GameState::Playing);
    const float base = g.State().baseRunSpeed;

    g.SetTilesPlayed(19);
    g.TryIncreaseSpeed();
    EXPECT_EQ(g.State().currentNumStar, 0);
    g.SetTilesPlayed(20);
    g.TryIncreaseSpeed();
    EXPECT_EQ(g.State().currentNumStar, 1);
    EXPECT_EQ(run.Tallies().GetQuantity(Counter::KeyStar), 1);
    EXPECT_FLOAT_EQ(g.State().targetSpeed, base * 1.1f);
    EXPECT_TRUE(g.State().isIncreasingSpeed);
    EXPECT_EQ(run.gameplay.Screen().hud.recordviewStars->NumOn(), 1);

    // Far past several thresholds, still one star per call.
    g.SetTilesPlayed(85);
    g.TryIncreaseSpeed();
    // The second star is open from 40 tiles up to, but not including, 61. A count of 85 is outside
    // that range, so the number stays at the one earned at 20.
    EXPECT_EQ(g.State().currentNumStar, 1);
}

TEST(Stars, TheFifthStarAimsBelowTheSpeedAndChangesNothing) {
    BoardHarness run(Singles(100));
    KeyfallGamePlay& g = run.gameplay;
    g.ResetGame();
    g.SetGameState(GameState::Playing);
    // Raised after the reset, which sets a cap of its own, so that it is not the cap that keeps
    // the speed from rising.
    g.SetMaxSpeed(10000.0f);
    // The state and the counter each hold the number of stars, so both are put at four to look
    // like a run that earned them.
    g.SetStars(4);
    run.Tallies().Count(Counter::KeyStar, 4);
    // 1.7 times the base is above the fifth star's target, and a climb never lowers the speed. The
    // star is counted but the speed stays.
    g.SetCurrentSpeed(g.State().baseRunSpeed * 1.7f);
    g.SetTilesPlayed(100);
    g.TryIncreaseSpeed();
    EXPECT_EQ(g.State().currentNumStar, 5);
    EXPECT_FALSE(g.State().isIncreasingSpeed);
    EXPECT_FLOAT_EQ(g.State().currentRunSpeed, g.State().baseRunSpeed * 1.7f);
    // A second call at the same count finds no sixth star, since the threshold after the fifth is
    // far out of reach.
    g.TryIncreaseSpeed();
    EXPECT_EQ(g.State().currentNumStar, 5);
}

// The last argument makes the run a skin trial, which plays the song once. Its second threshold,
// 99, lies under the first, 100, so no count can be at or above the first and still below the
// second. The loop tries every count from 0 to 100 to show it.
TEST(Stars, ASkinTrialEarnsNoStar) {
    BoardHarness run(Singles(100), {}, 7, true);
    KeyfallGamePlay& g = run.gameplay;
    g.ResetGame();
    EXPECT_EQ(g.GetTotalTitles(), 100);
    for (int played = 0; played <= 100; ++played) {
        g.SetTilesPlayed(played);
        g.TryIncreaseSpeed();
    }
    EXPECT_EQ(g.State().currentNumStar, 0);
    EXPECT_FALSE(run.gameplay.Screen().hud.lbScoreDisplay->ActiveSelf());
    EXPECT_FALSE(run.gameplay.Screen().hud.progressBar->ActiveSelf());
}

// The result is threshold minus tiles played: 20 - 25 = -5, 61 - 25 = 36 and 100 - 25 = 75. A
// passed threshold thus gives a negative number, and an index outside the thresholds gives -1.
TEST(Stars, TilesTillTheNextStar) {
    BoardHarness run(Singles(100));
    KeyfallGamePlay& g = run.gameplay;
    g.ResetGame();
    g.SetTilesPlayed(25);
    EXPECT_EQ(g.GetNumTileTillNextStar(0), -5);
    EXPECT_EQ(g.GetNumTileTillNextStar(2), 36);
    EXPECT_EQ(g.GetNumTileTillNextStar(4), 75);
    EXPECT_EQ(g.GetNumTileTillNextStar(6), -1);
    EXPECT_EQ(g.GetNumTileTillNextStar(-1), -1);
}

TEST(Progress, TheBarShowsTilesPlayedOverTheRunLength) {
    BoardHarness run(Singles(50));
    KeyfallGamePlay& g = run.gameplay;
    g.ResetGame();
    for (int i = 0; i < 25; ++i) {
        g.TileFinished();
    }
    EXPECT_FLOAT_EQ(g.Screen().hud.progressBar->Value(), 0.25f);  // 25 of 100: the song plays twice
    g.SetTilesPlayed(150);
    // This is tile 151 of 100, and the bar stops at full instead of showing 1.51.
    g.TileFinished();
    EXPECT_FLOAT_EQ(g.Screen().hud.progressBar->Value(), 1.0f);
}

TEST(Continue, CountsTheContinueDropsTheSpeedAndResumesHalfASecondLater) {
    GameConfigModel config;
    config.maxContinuePerGame = 2;
    BoardHarness run(Singles(100), config);
    KeyfallGamePlay& g = run.gameplay;
    g.ResetGame();
    g.SetBaseSpeed(2.6f);
    g.SetMaxSpeed(5.0f);
    g.SetSpeedAfterContinue(2.0f);
    g.SetCurrentSpeed(2.6f);
    // The speed the climb after the continue returns to; the current speed alone is lost when it
    // drops to 2.0.
    g.SetTargetSpeed(2.6f);
    g.SetGameState(GameState::GameOver);
    EXPECT_TRUE(g.CanContinue());

    g.ContinueGame(false);
    EXPECT_EQ(g.State().numContinue, 1);
    EXPECT_FLOAT_EQ(g.State().currentRunSpeed, 2.0f);
    run.host.RunFor(0.45f);
    EXPECT_EQ(g.CurrentGameStage(), GameState::GameOver);
    run.host.RunFor(0.1f);
    EXPECT_EQ(g.CurrentGameStage(), GameState::Continue);

    // Back to 2.6 over 5 s of play.
    g.SetGameState(GameState::Playing);
    // Four of the five seconds bring the speed to about 2.0 + 0.6 * 4 / 5 = 2.48, still short of
    // the target. The next 1.2 finish the climb.
    run.host.RunFor(4.0f);
    EXPECT_LT(g.State().currentRunSpeed, 2.6f);
    run.host.RunFor(1.2f);
    EXPECT_NEAR(g.State().currentRunSpeed, 2.6f, 0.02f);

    g.SetGameState(GameState::GameOver);
    g.ContinueGame(false);
    EXPECT_EQ(g.State().numContinue, 2);
    EXPECT_FALSE(g.CanContinue()) << "no continue beyond the configured number";
}

// The continue speed is an upper limit and not a fixed value: 1.8 is already under 2.0 and is
// kept, while the continue is counted all the same.
TEST(Continue, ASlowRunKeepsItsSpeed) {
    BoardHarness run(Singles(100));
    KeyfallGamePlay& g = run.gameplay;
    g.ResetGame();
    g.SetSpeedAfterContinue(2.0f);
    g.SetCurrentSpeed(1.8f);
    g.ContinueGame(false);
    EXPECT_FLOAT_EQ(g.State().currentRunSpeed, 1.8f);
    EXPECT_EQ(g.State().numContinue, 1);
}

TEST(Continue, ListenModeAndAPauseOfferNoContinue) {
    GameConfigModel config;
    config.maxContinuePerGame = 3;
    BoardHarness run(Singles(100), config);
    KeyfallGamePlay& g = run.gameplay;
    g.ResetGame();
    // All three continues are still unused here, so the refusal comes from the state alone.
    g.SetGameState(GameState::AutoPlay);
    EXPECT_FALSE(g.CanContinue());
    g.SetGameState(GameState::GameOver);
    EXPECT_TRUE(g.CanContinue());
    // Coming back from the background is not a continue.
    g.ContinueGame(true);
    EXPECT_EQ(g.State().numContinue, 0);
}

// One row of inputs for the diamond decision. The first row meets every condition and each of the
// others breaks a single one, so a wrong result points at its condition.
struct DiamondCase {
    const char* name;
    GameState state;
    int generated;
    TileType subType;
    int dropped;
    float speed;
    int score;
    float chance;
    bool expected;
};

// The table only uses these two; anything else shows as its stored number.
std::string RowKind(TileType subType) {
    switch (subType) {
        case TileType::Normal:
            return "Normal";
        case TileType::Dual:
            return "Dual";
        default:
            return std::to_string(static_cast<int>(subType));
    }
}

void PrintTo(const DiamondCase& c, std::ostream* out) {
    *out << std::boolalpha << c.name << " {state " << GameStateName(c.state) << ", generated "
         << c.generated << ", subType " << RowKind(c.subType) << ", dropped " << c.dropped
         << ", speed " << c.speed << ", score " << c.score << ", chance " << c.chance << "; want "
         << c.expected << "}";
}

class DiamondTable : public ::testing::TestWithParam<DiamondCase> {};

// The song has 50 tiles, so a diamond needs more than 50 placed, which means the second pass. The
// values are set after the reset so that it cannot clear them.
TEST_P(DiamondTable, EveryConditionMustHold) {
    const DiamondCase& c = GetParam();
    GameConfigModel config;
    config.maxDiamondPerGame = 2;
    config.diamondChance = c.chance;
    config.scoreToDropDiamond = 10;
    config.speedToDropDiamond = 400.0f;
    BoardHarness run(Singles(50), config);
    KeyfallGamePlay& g = run.gameplay;
    g.ResetGame();
    g.SetGameState(c.state);
    g.SetTilesPlaced(c.generated);
    g.SetDiamondsDropped(c.dropped);
    g.SetCurrentSpeed(c.speed);
    run.Tallies().Count(Counter::KeyScore, c.score);
    TileData tile = testing::Tap(0.0f, 1.0f, c.subType);
    EXPECT_EQ(g.ShouldDropDiamond(tile), c.expected) << c.name;
    // ShouldDropDiamond counts the diamond itself when it says yes, so asking twice for one tile
    // could count two. A refusal leaves the count alone.
    EXPECT_EQ(g.State().diamondDropped, c.dropped + (c.expected ? 1 : 0)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiamondTable,
    ::testing::Values(DiamondCase{"all hold", GameState::Playing, 51, TileType::Normal, 0, 480.0f,
                                  10, 1.01f, true},
                      DiamondCase{"not playing", GameState::Initialized, 51, TileType::Normal, 0,
                                  480.0f, 10, 1.01f, false},
                      DiamondCase{"first pass of the song", GameState::Playing, 50,
                                  TileType::Normal, 0, 480.0f, 10, 1.01f, false},
                      DiamondCase{"dual row", GameState::Playing, 51, TileType::Dual, 0, 480.0f, 10,
                                  1.01f, false},
                      DiamondCase{"enough diamonds", GameState::Playing, 51, TileType::Normal, 2,
                                  480.0f, 10, 1.01f, false},
                      DiamondCase{"too slow", GameState::Playing, 51, TileType::Normal, 0, 399.0f,
                                  10, 1.01f, false},
                      DiamondCase{"too few points", GameState::Playing, 51, TileType::Normal, 0,
                                  480.0f, 9, 1.01f, false},
                      DiamondCase{"never by chance", GameState::Playing, 51, TileType::Normal, 0,
                                  480.0f, 10, -0.1f, false}),
    tests::NamedCase());

}  // namespace
}  // namespace vandor::keyfall
