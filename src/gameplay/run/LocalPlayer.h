#pragma once

#include <string>

#include "data/GameConfigModel.h"
#include "engine/core/GameContext.h"
#include "gameplay/ports/HighScoreSource.h"

namespace vandor::keyfall {

class GameManager;
class ProfileHelper;

// The player's saved data for runs played without the menus: the game data manager with its
// files in the host's data folder, the profile loaded from them (a new player when there are
// none), and the best scores the board shows and a finished run raises.
class LocalPlayer : public HighScoreSource {
  public:
    explicit LocalPlayer(engine::GameContext& context);
    // Saves the player, as the game does when it goes to the background.
    ~LocalPlayer() override;
    LocalPlayer(const LocalPlayer&) = delete;
    LocalPlayer& operator=(const LocalPlayer&) = delete;

    // The manager's live configuration, for the run to refer to.
    const GameConfigModel& Config() const;
    ProfileHelper& Profile() const;

    int GetHighScore(const std::string& storeID, ScoreType type) const override;
    // Keeps a finished run's score and stars and saves the player; true when the score is a
    // new best, which a song's first score always is, 0 included.
    bool RecordRun(const std::string& storeID, int score, int stars);

  private:
    engine::GameContext& context_;
    GameManager& manager_;
};

}  // namespace vandor::keyfall
