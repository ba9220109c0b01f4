/*
 * Gives the bonus tile its look and its own press, which reports to the gameplay, the diamond
 * effect and the achievements without calling PlayAndCount, so it plays no notes and adds no
 * point.
 */
#include "gameplay/tiles/NoteBonus.h"

#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/hud/DiamondEffectController.h"

namespace vandor::keyfall {

NoteBonus::NoteBonus(InGameUIController& controller, std::string name)
    : NoteSimple(controller, std::move(name)) {
    isBonus = true;
    engine::SpriteVisual& look = *sprite_.Sprite();
    look.color = engine::Color::Rgb(0x4fe3ff);
    look.cornerRadius = 40.0f;
}

void NoteBonus::Press(const TouchCover* touch) {
    touchCover = touch != nullptr ? std::optional<TouchCover>(*touch) : std::nullopt;
    if (!isClickable) {
        return;
    }
    // Cleared before the calls below, so a second press stops at the check above.
    isClickable = false;
    isFinish = true;
    KeyfallGamePlay& gameplay = controller_.Gameplay();
    gameplay.ProcessBonusTile(*this);
    controller_.Context().Get<DiamondEffectController>().PlayEffect(WorldPosition());
    EffectWhenFinish();
    gameplay.Services().achievements.LogAchievement("pickDiamondInGame", 1);
}

}  // namespace vandor::keyfall
