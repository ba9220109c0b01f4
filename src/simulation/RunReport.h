#pragma once

// The one-line summary of a simulated run that `keyfall-cli simulate --json` prints and the
// page's simulation answers with, written by one writer so the two cannot drift apart.

#include <string>

#include "records/RecordFields.h"
#include "simulation/Simulation.h"

namespace vandor::keyfall::simulation {

// Its times are floats, so they print as the game holds them (87.92107, not 87.92107391...).
struct RunReport {
    int score = 0;
    int stars = 0;
    int tilesPlayed = 0;
    int continuesUsed = 0;
    // "win", "gameover", or "timeout" for a run given up at its time limit.
    std::string result;
    float seconds = 0.0f;
    float finalSpeed = 0.0f;

    static RunReport Of(const SimulationResult& result);
};

// The report of `result` as one compact JSON object, without a line break.
std::string RunReportJson(const SimulationResult& result);

}  // namespace vandor::keyfall::simulation

template <>
struct vandor::keyfall::RecordFields<vandor::keyfall::simulation::RunReport> {
    static void List(auto& report, auto& visit) {
        visit("score", report.score);
        visit("stars", report.stars);
        visit("tilesPlayed", report.tilesPlayed);
        visit("continuesUsed", report.continuesUsed);
        visit("result", report.result);
        visit("seconds", report.seconds);
        visit("finalSpeed", report.finalSpeed);
    }
};
