/*
 * Cuts a whole-game report down to the fields meant for output and writes them as one JSON object.
 */
#include "simulation/WholeGameSummary.h"

#include "records/RecordJson.h"

namespace vandor::keyfall::simulation {

WholeGameSummary WholeGameSummary::Of(const WholeGameReport& report) {
    // Filled by position, so the order must follow the struct's fields; the empty braces stand for
    // the runs added below.
    WholeGameSummary summary{report.screens,  {},           report.unlocked,
                             report.diamonds, report.lives, report.totalStars,
                             report.analytics};
    for (const WholeGameRun& run : report.runs) {
        summary.runs.push_back({run.song, run.score, run.stars, run.result});
    }
    return summary;
}

std::string WholeGameJson(const WholeGameReport& report) {
    return WriteRecord(WholeGameSummary::Of(report));
}

}  // namespace vandor::keyfall::simulation
