#pragma once

#include "core/navigation/Scenes.h"
#include "engine/core/Event.h"
#include "engine/screens/SceneController.h"
#include "screens/ScreenAnimator.h"
#include "screens/settings/SettingLayout.h"

namespace vandor::keyfall {

// The settings screen ("SettingUI"): the sound switch (stored the moment it flips), the
// language chooser, the rating popup, a song request and the app's version. Back asks
// before quitting.
class SettingSceneController : public engine::SceneController {
  public:
    explicit SettingSceneController(engine::GameContext& context);
    ~SettingSceneController() override;

    void OnSoundTogglePressed();
    void OnChooseLanuageClicked();
    void OnRateButtonClicked();
    // Ours: asks for a song through the feedback popup.
    void OnRequestButtonClicked();
    void OnInforButtonClicked();
    void OpenCrossPromotion() {}
    void OnFeedbackButtonClicked() {}
    void OnSocialButtonClicked() {}

    const SettingLayout& Widgets() const { return layout_; }
    engine::Toggle& SoundToggle() { return *layout_.soundToggle; }
    const ScreenAnimator& Animator() const { return anmController_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnSetup() override;
    void OnBack() override;

  private:
    void ShowTexts();
    void ShowSoundIndicator();

    SettingLayout layout_;
    ScreenAnimator anmController_;
    engine::EventToken soundToken_ = engine::EventToken::None;
    engine::EventToken sceneChangeToken_ = engine::EventToken::None;
    engine::EventToken languageToken_ = engine::EventToken::None;
};

}  // namespace vandor::keyfall
