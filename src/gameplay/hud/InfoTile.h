#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The song's title and the player's best score, shown on the board until the
// run starts.
class InfoTile : public engine::Widget {
  public:
    explicit InfoTile(std::string name = "InfoTile");

    void SetSongInfo(const std::string& title, int highScore);

    engine::Label& SongTitle() { return lbSongTitle_; }
    engine::Label& HighScore() { return lbHighScore_; }
    // The caption over the best score, so the number says what it is.
    engine::Label& HighScoreCaption() { return lbBestCaption_; }

  private:
    engine::Label lbSongTitle_;
    engine::Label lbBestCaption_;
    engine::Label lbHighScore_;
};

}  // namespace vandor::keyfall
