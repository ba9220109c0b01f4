#pragma once

#include <map>
#include <string>
#include <utility>

#include "gameplay/ports/HighScoreSource.h"

namespace vandor::keyfall::desktop {

// The best results of this session, shown on the board's info tile between
// quick-play runs. Kept in memory only: saved high scores come with the
// player's records.
class SessionBestScores : public HighScoreSource {
  public:
    int GetHighScore(const std::string& storeID, ScoreType type) const override {
        const auto it = best_.find({storeID, type});
        return it == best_.end() ? 0 : it->second;
    }
    // True when `value` beats the best so far.
    bool Offer(const std::string& storeID, ScoreType type, int value) {
        int& best = best_[{storeID, type}];
        if (value <= best) {
            return false;
        }
        best = value;
        return true;
    }

  private:
    std::map<std::pair<std::string, ScoreType>, int> best_;
};

}  // namespace vandor::keyfall::desktop
