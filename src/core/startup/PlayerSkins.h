#pragma once

#include "engine/core/GameContext.h"
#include "gameplay/ports/SkinSelection.h"

namespace vandor::keyfall {

// The board's skins in the whole game: the one the player chose in the profile,
// and the one the skins screen put in the per-play record for a trial.
class PlayerSkins : public SkinSelection {
  public:
    explicit PlayerSkins(engine::GameContext& context) : context_(context) {}
    int SelectedSkinGame() const override;
    int TrialSkinId() const override;

  private:
    engine::GameContext& context_;
};

}  // namespace vandor::keyfall
