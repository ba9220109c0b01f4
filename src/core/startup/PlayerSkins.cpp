/*
 * Looks up both skin ids afresh on each call, one from ProfileHelper, the other from GameManager's
 * session data.
 */
#include "core/startup/PlayerSkins.h"

#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"

namespace vandor::keyfall {

int PlayerSkins::SelectedSkinGame() const {
    return context_.Get<ProfileHelper>().SelectedSkinGame();
}

int PlayerSkins::TrialSkinId() const {
    return context_.Get<GameManager>().SessionData().skinId;
}

}  // namespace vandor::keyfall
