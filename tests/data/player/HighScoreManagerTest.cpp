/*
 * Checks how HighScoreManager keeps the best score and stars of each song in the profile's record.
 * Each test first stores a record, loads it through the profile and then initializes the manager,
 * because the manager works on the list held by the loaded profile. Updates return whether they
 * improved anything, and a changed star total is announced over the message bus on a later frame.
 */
#include "data/player/HighScoreManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "data/player/ProfileFixture.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using test_support::ProfileFixture;

struct HighScoreFixture : ProfileFixture {
    HighScoreManager& scores = context.Get<HighScoreManager>();

    // The order matters: the file must exist before the profile loads it, and the profile must be
    // loaded before the manager is initialized, or the manager only warns and keeps nothing.
    void StartWith(std::vector<ScoreItemModel> list) {
        UserDataModel saved;
        saved.listHighscore = std::move(list);
        ASSERT_TRUE(host.file.Save(WriteRecord(saved)));
        StartProfile();
        scores.Initialize();
    }
};

struct StarCase {
    std::string name;
    std::vector<int> stars;
    int total;
};

class StarTotals : public HighScoreFixture, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarTotals, EachSongCountsBetweenZeroAndSixStars) {
    std::vector<ScoreItemModel> list;
    for (const int star : GetParam().stars) {
        // The list size before the insertion numbers the songs, so each entry has a name of its
        // own and none is taken for a repeat.
        list.push_back({100, star, 0, "song-" + std::to_string(list.size())});
    }
    StartWith(list);
    EXPECT_EQ(scores.TotalStars(), GetParam().total);
    EXPECT_EQ(profile.TotalStars(), GetParam().total);
}

// Stars are limited per song before they are added: 9, -1, 3 and 6 count as 6 + 0 + 3 + 6 = 15,
// not 17.
INSTANTIATE_TEST_SUITE_P(Cases, StarTotals,
                         ::testing::Values(StarCase{"nine stars count six", {9}, 6},
                                           StarCase{"minus one counts nothing", {-1}, 0},
                                           StarCase{"mixed", {9, -1, 3, 6}, 15},
                                           StarCase{"no songs", {}, 0}),
                         tests::NamedCase{});

// Score and stars are compared separately, and only a strictly greater value counts: 500 and 499
// against 500 change nothing, 501 is written into the profile's record.
TEST_F(HighScoreFixture, AnEqualValueIsNoImprovementAndChangesNothing) {
    StartWith({{500, 2, 0, "song-a"}});
    EXPECT_FALSE(scores.UpdateHighScore("song-a", 500, ScoreType::Score));
    EXPECT_FALSE(scores.UpdateHighScore("song-a", 2, ScoreType::Star));
    EXPECT_FALSE(scores.UpdateHighScore("song-a", 499, ScoreType::Score));
    EXPECT_EQ(scores.GetHighScore("song-a", ScoreType::Score), 500);
    EXPECT_TRUE(scores.UpdateHighScore("song-a", 501, ScoreType::Score));
    EXPECT_EQ(profile.RawUserData()->listHighscore.at(0).highestScore, 501);
}

TEST_F(HighScoreFixture, TheFirstRunOfASongCountsEvenWithZero) {
    StartWith({});
    // A song without an entry gets one whatever the value, so a first score of 0 is reported as an
    // improvement.
    EXPECT_TRUE(scores.UpdateHighScore("song-a", 0, ScoreType::Score));
    EXPECT_TRUE(scores.UpdateHighScore("song-b", 3, ScoreType::Star));
    ASSERT_EQ(profile.RawUserData()->listHighscore.size(), 2u);
    EXPECT_EQ(profile.RawUserData()->listHighscore[0].itemName, "song-a");
    EXPECT_EQ(scores.TotalStars(), 3);
    // Names are matched exactly.
    EXPECT_EQ(scores.GetHighScore("Song-b", ScoreType::Star), 0);
}

TEST_F(HighScoreFixture, OnlyAChangedStarTotalIsAnnounced) {
    StartWith({{100, 1, 0, "song-a"}});
    Listen(MessageBusType::UserPlayRecordChanged);
    // Runs a frame and empties the log so that messages left over from the setup are not counted
    // below.
    game.Step();
    delivered.clear();
    // A better score leaves the star total at 1, so no message follows; raising the stars from 1
    // to 4 gives exactly one.
    EXPECT_TRUE(scores.UpdateHighScore("song-a", 900, ScoreType::Score));
    game.Step();
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(scores.UpdateHighScore("song-a", 4, ScoreType::Star));
    game.Step();
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(scores.TotalStars(), 4);
}

TEST_F(HighScoreFixture, BeforeTheProfileLoadsItWarnsAndKeepsNothing) {
    LogCapture capture;
    // StartWith is left out on purpose: the profile has no record yet, so updates are refused and
    // reads give 0 or an empty list.
    scores.Initialize();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, HighScoreManager::kProfileNotReady));
    EXPECT_FALSE(scores.UpdateHighScore("song-a", 10, ScoreType::Score));
    EXPECT_EQ(scores.GetHighScore("song-a", ScoreType::Score), 0);
    EXPECT_TRUE(scores.GetCurrentHighScoreList().empty());
}

}  // namespace
}  // namespace vandor::keyfall
