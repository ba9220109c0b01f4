#pragma once

// What `keyfall-cli simulate --from-start --json` prints of a whole game: the screens, each
// run's outcome and the player at the end, its keys in this order.

#include <string>
#include <vector>

#include "records/RecordFields.h"
#include "simulation/WholeGameDriver.h"

namespace vandor::keyfall::simulation {

struct WholeGameSummary {
    // A run as the result screen showed it; where it started and what it paid stay out.
    struct Run {
        std::string song;
        int score = 0;
        int stars = 0;
        std::string result;
    };

    std::vector<std::string> screens;
    std::vector<Run> runs;
    std::vector<std::string> unlocked;
    int diamonds = 0;
    int lives = 0;
    int totalStars = 0;
    std::vector<std::string> analytics;

    static WholeGameSummary Of(const WholeGameReport& report);
};

// The summary of `report` as one compact JSON object, without a line break.
std::string WholeGameJson(const WholeGameReport& report);

}  // namespace vandor::keyfall::simulation

template <>
struct vandor::keyfall::RecordFields<vandor::keyfall::simulation::WholeGameSummary::Run> {
    static void List(auto& run, auto& visit) {
        visit("song", run.song);
        visit("score", run.score);
        visit("stars", run.stars);
        visit("result", run.result);
    }
};

template <>
struct vandor::keyfall::RecordFields<vandor::keyfall::simulation::WholeGameSummary> {
    static void List(auto& game, auto& visit) {
        visit("screens", game.screens);
        visit("runs", game.runs);
        visit("unlocked", game.unlocked);
        visit("diamonds", game.diamonds);
        visit("lives", game.lives);
        visit("totalStars", game.totalStars);
        visit("analytics", game.analytics);
    }
};
