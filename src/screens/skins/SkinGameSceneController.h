#pragma once

#include <memory>
#include <vector>

#include "core/navigation/Scenes.h"
#include "engine/core/Event.h"
#include "engine/screens/SceneController.h"
#include "gameplay/ports/RewardedVideo.h"
#include "screens/ScreenAnimator.h"
#include "screens/skins/SkinGameLayout.h"

namespace vandor::keyfall {

// The skins screen ("SkinGameUI"): every board skin with its state. The player buys a
// skin with diamonds, puts an owned one in use, or tries any for one run after a
// rewarded video; a trial leaves what the player owns and uses as it was. The states
// follow the profile at every activation and change. Back asks before quitting.
class SkinGameSceneController : public engine::SceneController {
  public:
    // The video must outlive the screen.
    SkinGameSceneController(engine::GameContext& context, RewardedVideo& video);
    ~SkinGameSceneController() override;

    bool IsUnlocked(int skinID);
    bool IsSelectedSkin(int skinID);
    void CheckSkinStates();
    void OnBtnBuyClicked(int skinId);
    void OnBtnUseNowClicked(int skinId);
    void OnBtnTryClicked(int skinId);

    const std::vector<SkinGameItem*>& SkinItems() const { return listSkinItems_; }
    const ScreenAnimator& Animator() const { return anmController_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;
    void OnBack() override;

  private:
    void OnSceneChange(Scenes scene);
    void StartTrial(int skinId);
    void ShowTexts();

    RewardedVideo& video_;
    SkinGameLayout layout_;
    std::vector<SkinGameItem*> listSkinItems_;
    ScreenAnimator anmController_;
    engine::EventToken sceneChangeToken_ = engine::EventToken::None;
    // Tells a late video answer that the screen is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vandor::keyfall
