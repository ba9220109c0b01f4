#pragma once

namespace vandor::keyfall {

// Which board skin a run uses: the player's chosen skin, and the skin of a
// skin trial. The profile and the per-play record implement it.
class SkinSelection {
  public:
    virtual ~SkinSelection() = default;
    // The skin the player has selected for the board.
    virtual int SelectedSkinGame() const = 0;
    // The skin being tried in a skin-trial run.
    virtual int TrialSkinId() const = 0;
};

// Skin numbers set by its owner; used where no profile is loaded.
class FixedSkinSelection : public SkinSelection {
  public:
    FixedSkinSelection(int selected = 0, int trial = 0) : selected_(selected), trial_(trial) {}
    int SelectedSkinGame() const override { return selected_; }
    int TrialSkinId() const override { return trial_; }

  private:
    int selected_;
    int trial_;
};

}  // namespace vandor::keyfall
