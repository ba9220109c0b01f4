/*
 * Condenses a simulation's result into a flat record and writes that record as JSON.
 */
#include "simulation/RunReport.h"

#include "records/RecordJson.h"

namespace vandor::keyfall::simulation {

namespace {

const char* ResultName(const SimulationResult& result) {
    // Tested first, so a run given up at its limit reads "timeout" whatever won holds.
    if (result.timedOut) {
        return "timeout";
    }
    return result.won ? "win" : "gameover";
}

}  // namespace

RunReport RunReport::Of(const SimulationResult& result) {
    // The values are matched by position, so their order must follow RunReport's fields.
    return {result.score,       result.stars,   result.tilesPlayed, result.continuesUsed,
            ResultName(result), result.seconds, result.finalSpeed};
}

std::string RunReportJson(const SimulationResult& result) {
    return WriteRecord(RunReport::Of(result));
}

}  // namespace vandor::keyfall::simulation
