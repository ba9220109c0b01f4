// A run object whose board was never set up ignores requests to reset it.

#include <gtest/gtest.h>

#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "gameplay/RecordingServices.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"

namespace vandor::keyfall {
namespace {

// Holds a run object that is built but not initialised, and calls both reset methods on it. Each
// must log one warning and leave the state alone, and must work normally once Initialize has run.
// The services are declared before the run object because it is built from them.
struct Uninitialised {
    backends::headless::HeadlessHost host;
    RecordingAchievementLog achievements;
    RecordingAnalyticsEvents analytics;
    FixedHighScores highScores;
    FixedSkinSelection skins;
    GameConfigModel config;
    KeyfallGamePlay gameplay{
        host.Context(), {achievements, analytics, highScores, skins, config}, 1};
};

TEST(ResetGuard, ResettingBeforeInitializeIsLoggedAndDoesNothing) {
    struct Case {
        const char* call;
        void (KeyfallGamePlay::*reset)();
    };
    for (const Case c : {Case{"ResetGame", &KeyfallGamePlay::ResetGame},
                         Case{"PrepareNewGame", &KeyfallGamePlay::PrepareNewGame}}) {
        SCOPED_TRACE(c.call);
        Uninitialised run;
        // A count other than zero, so that a reset that went through would be visible.
        run.gameplay.SetTilesPlaced(3);
        engine::LogCapture log;
        (run.gameplay.*c.reset)();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 std::string(c.call) + " called before Initialize"));
        EXPECT_EQ(log.Count("before Initialize"), 1u) << "one line per call";
        EXPECT_EQ(run.gameplay.State().numTileGenerated, 3) << "nothing was reset";
        EXPECT_FALSE(run.gameplay.IsLoadingStartTile());
        EXPECT_FALSE(run.host.Context().Get<InGameUIController>().IsSetUp());
        run.host.Step();

        // Once initialised, the same call resets the board quietly.
        run.gameplay.Initialize(false);
        // A fresh capture, so the warning from the first call cannot be mistaken for a new one.
        engine::LogCapture after;
        (run.gameplay.*c.reset)();
        EXPECT_FALSE(after.Contains("before Initialize"));
        EXPECT_EQ(run.gameplay.State().numTileGenerated, 0);
        // Both calls clear the count, but only PrepareNewGame starts loading the start tile.
        EXPECT_EQ(run.gameplay.IsLoadingStartTile(), c.reset == &KeyfallGamePlay::PrepareNewGame);
    }
}

}  // namespace
}  // namespace vandor::keyfall
