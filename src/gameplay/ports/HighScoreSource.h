#pragma once

#include <string>

#include "records/Enums.h"

namespace vandor::keyfall {

// The player's best results per song, as the board's info tile shows them. The
// player's data (LocalPlayer) implements it.
class HighScoreSource {
  public:
    virtual ~HighScoreSource() = default;
    virtual int GetHighScore(const std::string& storeID, ScoreType type) const = 0;
};

}  // namespace vandor::keyfall
