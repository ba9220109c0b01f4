#pragma once

#include <string>

#include "engine/core/GameContext.h"
#include "gameplay/ports/HighScoreSource.h"

namespace vandor::keyfall {

// The board's view of the player's best results: the high-score manager of the
// game context, read at the moment the board asks.
class PlayerHighScores : public HighScoreSource {
  public:
    explicit PlayerHighScores(engine::GameContext& context) : context_(context) {}
    int GetHighScore(const std::string& storeID, ScoreType type) const override;

  private:
    engine::GameContext& context_;
};

}  // namespace vandor::keyfall
