#pragma once

#include "gameplay/tiles/NoteSimple.h"

namespace vandor::keyfall {

// The start tile below the first row: tapping it starts the run. While the
// board gets ready it shows a loading animation and cannot be tapped.
class NoteStart : public NoteSimple {
  public:
    NoteStart(InGameUIController& controller, std::string name = "NoteStart");

    void Press(const TouchCover* touch) override;

    // Shown, opaque, clickable and not finished, for the next run.
    void ResetForNewGame();
    void SetLoading(bool show);

    engine::Node& TextStart() { return textStart_; }
    engine::Node& LoadingAnimation() { return loadingAnimation_; }
    engine::Node& Background() { return background_; }

  private:
    engine::Node background_;
    engine::Node textStart_;
    engine::Node loadingAnimation_;
};

}  // namespace vandor::keyfall
