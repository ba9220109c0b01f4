#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/startup/SplashView.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"
#include "engine/screens/SceneController.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The splash screen ("SplashScreen") the game starts on: the logo, the loading
// progress while the startup works, a failed step's message with the retry
// button, the language options, and the way into the game once all is loaded.
class SplashScreenController : public engine::SceneController, public SplashView {
  public:
    static constexpr float durationFadeIn = 0.5f;
    static constexpr float durationFadeOut = 0.25f;
    static constexpr float kLogoFade = 0.6f;
    static constexpr float kLanguageTween = 0.3f;
    // How often the loading dots move on.
    static constexpr float kLoadingStep = 0.3f;
    // The option toggles are named this followed by their language.
    static constexpr std::string_view kTogglePrefix = "Toggle";

    explicit SplashScreenController(engine::GameContext& context);
    ~SplashScreenController() override;

    // SplashView.
    void Initialize() override;
    void ShowLoading() override;
    void UpdateLoadProgress(float progress) override;
    void ShowMessage(const std::string& text) override;
    void HideMessage() override;
    void ShowRetryButton() override;
    void HideRetryButton() override;
    // The splash advertisement (none yet), the menu layer, then the home screen.
    void EnterGame() override;

    // Shows the options with the default language's toggle switched on.
    void ShowLanguageOptions(std::string_view defaultLanguage);
    // Hides the options, then calls OnLanguageConfirmed.
    void ConfirmLanguage();

    // Bound to the retry button (the initializer's retry).
    std::function<void()> onRetry;
    // Run once the player has confirmed a language.
    std::function<void()> OnLanguageConfirmed;

    const engine::Label& Logo() const { return imgLogo_; }
    const engine::Label& Message() const { return lbMessage_; }
    engine::Button& RetryButton() { return btnRetry_; }
    const engine::Label& LoadingAnimation() const { return loadingAnimation_; }
    const engine::Widget& LoadingContainer() const { return loadingContainer_; }
    const engine::Label& Progress() const { return lbProgress_; }
    const engine::Widget& LanguageOptions() const { return languageOptions_; }
    // The option toggle of the language, else nullptr.
    engine::Toggle* LanguageToggle(std::string_view language);
    engine::Button& ConfirmLanguageButton() { return btnConfirmLanguage_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;

  private:
    void Layout();
    void AddLanguageOption(std::string language, float y);
    void OnLanguageToggled(const engine::Toggle& toggle, bool on);
    // Fades the node from one opacity to another; a hide ends with the node hidden.
    void Fade(engine::Node& node, float from, float to, float duration, bool hideAtEnd);
    void SetLoadingAnimationActive(bool active);
    engine::Routine IEAnimateLoading();
    engine::Routine IEConfirmLanguage();

    engine::TweenManager& tweens_;
    engine::Label imgLogo_{"imgLogo"};
    engine::Label lbMessage_{"lbMessage"};
    engine::Button btnRetry_;
    engine::Label lbRetry_{"lbRetry"};
    engine::Widget loadingContainer_{"loadingContainer"};
    engine::Label loadingAnimation_{"loadingAnimation"};
    engine::Label lbProgress_{"lbProgress"};
    engine::Widget languageOptions_{"languageOptions"};
    engine::Label lbChooseLanguage_{"lbChooseLanguage"};
    engine::ToggleGroup languageGroup_;
    std::map<std::string, std::unique_ptr<engine::Toggle>, std::less<>> languageToggles_;
    std::map<std::string, std::unique_ptr<engine::Label>, std::less<>> languageLabels_;
    engine::Button btnConfirmLanguage_;
    engine::Label lbConfirmLanguage_{"lbConfirmLanguage"};
    engine::ScopedRoutine loadingRoutine_;
    engine::ScopedRoutine confirmRoutine_;
};

}  // namespace vandor::keyfall
