// The whole game's line of `keyfall-cli simulate --from-start --json`: what it keeps of the
// driver's report, and in which order.

#include "simulation/WholeGameSummary.h"

#include <gtest/gtest.h>

namespace vandor::keyfall::simulation {
namespace {

TEST(WholeGameSummary, KeepsTheScreensEachRunsOutcomeAndThePlayerInThatOrder) {
    WholeGameReport report;
    report.screens = {"SplashScreen", "HomeUI", "MainGame", "ResultUI"};
    report.runs.push_back({"sample_ode", RunStart::Home, 154, 5, "win", 0, 0});
    // Where a run started and what its continues cost stay out of the line.
    report.runs.push_back({"sakura", RunStart::NextSong, 12, 0, "gameover", 2, 30});
    report.unlocked = {"sakura"};
    report.diamonds = 55;
    report.lives = 18;
    report.totalStars = 5;
    report.analytics = {"Open Scene", "Song start"};
    report.error = "not part of a good run's line";

    EXPECT_EQ(WholeGameJson(report),
              R"({"screens":["SplashScreen","HomeUI","MainGame","ResultUI"],)"
              R"("runs":[{"song":"sample_ode","score":154,"stars":5,"result":"win"},)"
              R"({"song":"sakura","score":12,"stars":0,"result":"gameover"}],)"
              R"("unlocked":["sakura"],"diamonds":55,"lives":18,"totalStars":5,)"
              R"("analytics":["Open Scene","Song start"]})");
}

TEST(WholeGameSummary, AGameWithoutRunsStillWritesEveryKey) {
    EXPECT_EQ(WholeGameJson(WholeGameReport{}),
              R"({"screens":[],"runs":[],"unlocked":[],"diamonds":0,"lives":0,"totalStars":0,)"
              R"("analytics":[]})");
}

}  // namespace
}  // namespace vandor::keyfall::simulation
