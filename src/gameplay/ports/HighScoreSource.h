#pragma once

#include <map>
#include <string>
#include <utility>

#include "records/Enums.h"

namespace vandor::keyfall {

// The player's best results per song, as the board's info tile shows them. The
// high-score manager implements it.
class HighScoreSource {
  public:
    virtual ~HighScoreSource() = default;
    virtual int GetHighScore(const std::string& storeID, ScoreType type) const = 0;
};

// Answers from a table set by its owner (0 for anything not in it); used where
// no high-score manager runs.
class FixedHighScores : public HighScoreSource {
  public:
    int GetHighScore(const std::string& storeID, ScoreType type) const override {
        auto it = scores.find({storeID, type});
        return it == scores.end() ? 0 : it->second;
    }

    std::map<std::pair<std::string, ScoreType>, int> scores;
};

}  // namespace vandor::keyfall
