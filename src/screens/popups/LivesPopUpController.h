#pragma once

#include <vector>

#include "engine/screens/SceneController.h"
#include "engine/tween/TweenManager.h"
#include "screens/popups/ClipPlayer.h"
#include "screens/popups/LivesPopupLayout.h"

namespace vandor::keyfall {

// The lives shop ("LivesPopup"): the player's lives, and offers of lives for diamonds from
// the configuration (5, 10, 20 or 60 lives for 25, 45, 85 or 200 when it has none). An
// offer the diamonds do not cover changes nothing.
class LivesPopUpController : public engine::SceneController {
  public:
    static constexpr float kEffectDuration = 0.45f;

    explicit LivesPopUpController(engine::GameContext& context);
    ~LivesPopUpController() override;

    void OnLivesChanged();
    void OnLifeItemClicked(LivesExchangeItem& item);
    void CloseThisPopUp();
    void GetSupplyX2();

    const std::vector<LivesExchangeItem*>& Items() const { return listLivesExchangeItem_; }
    const engine::Label& CurrentLives() const { return *layout_.lbCurrentLives; }
    const LivesPopupLayout& Widgets() const { return layout_; }
    const ClipPlayer& LifeBarEffect() const { return lifeBarEffect_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnSetup() override;

  private:
    void ShowLives();
    void Flash();
    void Unsubscribe();

    LivesPopupLayout layout_;
    std::vector<LivesExchangeItem*> listLivesExchangeItem_;
    ClipPlayer lifeBarEffect_;
    engine::TweenId flash_ = engine::kNoTween;
    bool subscribed_ = false;
};

}  // namespace vandor::keyfall
