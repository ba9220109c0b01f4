/*
 * Starts the game twice on one temporary folder and checks that the score and star bests, and the
 * count of starts, carry over. The first host and player live in an inner scope, so they are
 * destroyed before the second pair opens the same folder.
 */
#include "gameplay/run/LocalPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backends/headless/HeadlessHost.h"
#include "data/game/GameManager.h"
#include "data/game/GameManagerTestSupport.h"
#include "data/player/ProfileHelper.h"

namespace vandor::keyfall {
namespace {

// Two starts of the game on one data folder.
class LocalPlayerTest : public ::testing::Test {
  protected:
    LocalPlayerTest() : folder_(NewTemporaryFolder("keyfall-player")) {}
    ~LocalPlayerTest() override {
        std::error_code ignored;
        // The error_code overload reports a failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(folder_, ignored);
    }

    backends::headless::HeadlessHost::Options Options() const {
        backends::headless::HeadlessHost::Options options;
        options.dataDirectory = folder_;
        return options;
    }

    std::string folder_;
};

TEST_F(LocalPlayerTest, ASongsFirstScoreIsABestEvenAtZeroAndTheBestsOutliveTheGame) {
    {
        backends::headless::HeadlessHost host(Options());
        LocalPlayer player(host.Context());
        EXPECT_TRUE(player.Profile().IsUserDataInitialized());
        EXPECT_TRUE(player.RecordRun("song.a", 0, 0));
        EXPECT_FALSE(player.RecordRun("song.a", 0, 0));  // equal is not better
        EXPECT_TRUE(player.RecordRun("song.a", 120, 2));
        // The return value follows the score: 90 does not beat 120, so this is no best although 3
        // stars beat 2. The two bests are kept apart, which leaves 120 from one run and 3 from
        // another.
        EXPECT_FALSE(player.RecordRun("song.a", 90, 3));
        EXPECT_EQ(player.GetHighScore("song.a", ScoreType::Score), 120);
        EXPECT_EQ(player.GetHighScore("song.a", ScoreType::Star), 3);
        EXPECT_EQ(player.GetHighScore("song.b", ScoreType::Score), 0);
    }
    backends::headless::HeadlessHost host(Options());
    LocalPlayer player(host.Context());
    EXPECT_EQ(player.GetHighScore("song.a", ScoreType::Score), 120);
    EXPECT_EQ(player.GetHighScore("song.a", ScoreType::Star), 3);
    EXPECT_EQ(host.Context().Get<GameManager>().GameData().numStart, 2);
    // The live configuration is the manager's own.
    EXPECT_EQ(&player.Config(), &host.Context().Get<GameManager>().Configuration());
}

}  // namespace
}  // namespace vandor::keyfall
