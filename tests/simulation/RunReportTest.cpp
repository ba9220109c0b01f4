// The simulated run's line that the command-line tool prints and the page answers with:
// the keys and their order are what scripts on either side read.

#include "simulation/RunReport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CaseName.h"

namespace vandor::keyfall::simulation {
namespace {

struct ReportCase {
    const char* name;
    bool won;
    bool timedOut;
    const char* line;
};

void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << c.name;
}

SimulationResult Played(bool won, bool timedOut) {
    SimulationResult result;
    result.score = 154;
    result.stars = 5;
    result.tilesPlayed = 137;
    result.continuesUsed = 1;
    result.seconds = 87.916664f;
    result.finalSpeed = 1020.0f;
    result.won = won;
    result.timedOut = timedOut;
    // None of these is part of the line.
    result.frames = 5275;
    result.startTilesPerSecond = 2.5f;
    result.newBest = true;
    result.judgements.push_back({12, Judgement::Kind::Played, 3, -1});
    return result;
}

class RunReportLine : public ::testing::TestWithParam<ReportCase> {};

TEST_P(RunReportLine, HasTheKeysInTheirOrderAndTheTimesAtFloatWidth) {
    const ReportCase& c = GetParam();
    EXPECT_EQ(RunReportJson(Played(c.won, c.timedOut)), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Results, RunReportLine,
    ::testing::Values(
        ReportCase{"win", true, false,
                   R"({"score":154,"stars":5,"tilesPlayed":137,"continuesUsed":1,"result":"win",)"
                   R"("seconds":87.916664,"finalSpeed":1020.0})"},
        ReportCase{"game over", false, false,
                   R"({"score":154,"stars":5,"tilesPlayed":137,"continuesUsed":1,)"
                   R"("result":"gameover","seconds":87.916664,"finalSpeed":1020.0})"},
        // A run given up at its time limit has neither won nor lost.
        ReportCase{"given up", false, true,
                   R"({"score":154,"stars":5,"tilesPlayed":137,"continuesUsed":1,)"
                   R"("result":"timeout","seconds":87.916664,"finalSpeed":1020.0})"}),
    [](const auto& param) { return tests::CaseName(param.param.name); });

}  // namespace
}  // namespace vandor::keyfall::simulation
