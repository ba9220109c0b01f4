#pragma once

#include <string>

#include "engine/core/GameContext.h"

namespace vandor::keyfall {

struct GameScreenLayout;

// What the run shows on and over the board besides the tiles: the score and
// its flash, the progress bar, the star row, the song's title, the snow and
// bubble particles and the listen mode's stop button.
class RunHud {
  public:
    RunHud(engine::GameContext& context, GameScreenLayout& layout);

    void ShowScore(int total);
    // The score flashes on every change; a flash keeps the label where it is.
    void FlashScore(int total);
    void ShowProgress(float fraction);
    // The star row after a new star, and the bubbles that grow with the stars.
    void ShowStars(int stars);
    // A run with a trial skin shows no stars, score or progress.
    void HideStarsAndScore();
    void HideStarRowInTrial();
    // The star row goes back to no stars (while it shows).
    void ResetStars();
    // Before a run: score 0, empty bar, the song's title and best, particles off.
    void ResetForRun(const std::string& title, int best);
    void ShowTileHint(bool show);
    void ShowStopAutoPlay(bool show);
    // The run began: snow falls, a few bubbles rise.
    void ShowPlaying();
    // Listen mode: the particles and the stop button.
    void ShowAutoPlay();

  private:
    engine::GameContext& context_;
    GameScreenLayout& layout_;
};

}  // namespace vandor::keyfall
