/*
 * Answers the board's high-score query by passing it on to the context's HighScoreManager.
 */
#include "core/startup/PlayerHighScores.h"

#include "data/player/HighScoreManager.h"

namespace vandor::keyfall {

int PlayerHighScores::GetHighScore(const std::string& storeID, ScoreType type) const {
    return context_.Get<HighScoreManager>().GetHighScore(storeID, type);
}

}  // namespace vandor::keyfall
