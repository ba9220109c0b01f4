#pragma once

#include "gameplay/tiles/NoteSimple.h"
#include "records/Enums.h"

namespace vandor::keyfall {

// A diamond tile beside an ordinary tile: tapping it plays the flying-diamond
// effect and counts for the achievements, never for the score.
class NoteBonus : public NoteSimple {
  public:
    NoteBonus(InGameUIController& controller, std::string name);

    void Press(const TouchCover* touch) override;

    BonusType bonusType = BonusType::Diamond;
};

}  // namespace vandor::keyfall
