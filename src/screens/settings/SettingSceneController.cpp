/*
 * Connects the settings widgets to the audio manager, the texts and the scene manager. OnCreate
 * builds the layout and the click handlers, OnSetup loads the stored sound state into the toggle,
 * and OnActivate starts the entry animation and refreshes the texts. The subscriptions have
 * different lifetimes: the language one lasts as long as the screen, the scene-change one only
 * while it is active, and the toggle's goes with the toggle, which layout_ owns.
 */
#include "screens/settings/SettingSceneController.h"

#include <string>

#include "audio/AudioManager.h"
#include "core/navigation/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/tween/TweenManager.h"
#include "screens/DeploymentSettings.h"
#include "screens/popups/FeedbackDataModel.h"

namespace vandor::keyfall {

SettingSceneController::SettingSceneController(engine::GameContext& context)
    : SceneController(context), anmController_(Root(), context.Get<engine::TweenManager>()) {}

SettingSceneController::~SettingSceneController() {
    // Both handlers capture this, so they must be gone before the screen is. Find with a null
    // check allows for services that are no longer in the context.
    if (auto* scenes = Context().Find<SceneManager>()) {
        scenes->OnSceneChange().Unsubscribe(sceneChangeToken_);
    }
    if (auto* texts = Context().Find<engine::Localization>()) {
        texts->LanguageChanged().Unsubscribe(languageToken_);
    }
}

void SettingSceneController::OnCreate() {
    layout_ = BuildSettingLayout(Context().Get<engine::UiSystem>(), Root());
    layout_.btnLanguage->AddOnClick([this] { OnChooseLanuageClicked(); });
    layout_.btnRate->AddOnClick([this] { OnRateButtonClicked(); });
    layout_.btnRequest->AddOnClick([this] { OnRequestButtonClicked(); });
    // The chooser is a popup over this screen: its texts change under it.
    languageToken_ = Context().Get<engine::Localization>().LanguageChanged().Subscribe(
        [this](const std::string&) { ShowTexts(); });
    ShowTexts();
}

void SettingSceneController::ShowTexts() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    layout_.lbTitle->SetText(texts.Get("settings_title"));
    layout_.lbSound->SetText(texts.Get("settings_sound"));
    layout_.lbLanguageTitle->SetText(texts.Get("settings_language"));
    layout_.lbLanguage->SetText(texts.CurrentLanguage());
    layout_.lbRate->SetText(texts.Get("settings_rate"));
    layout_.lbRequest->SetText(texts.Get("settings_request_song"));
}

void SettingSceneController::OnSetup() {
    // Set before the handler is attached, so the first setup does not write the loaded value
    // straight back to the audio manager. The knobs therefore need their own update on the next
    // line.
    layout_.soundToggle->SetIsOn(Context().Get<AudioManager>().SoundActive());
    ShowSoundIndicator();
    // The token makes a repeated setup keep the one handler; a second would store each flip twice.
    if (soundToken_ == engine::EventToken::None) {
        soundToken_ =
            layout_.soundToggle->ValueChanged().Subscribe([this](bool) { OnSoundTogglePressed(); });
    }
}

void SettingSceneController::OnActivate() {
    SceneController::OnActivate();
    anmController_.SetTrigger("showtoleft");
    SceneManager& scenes = Context().Get<SceneManager>();
    // Dropping the old token first leaves a single handler even if the screen is activated twice
    // without a deactivation between. On the first activation the token is still None.
    scenes.OnSceneChange().Unsubscribe(sceneChangeToken_);
    // Whichever scene comes next, the screen slides out the same way; the argument is ignored.
    sceneChangeToken_ = scenes.OnSceneChange().Subscribe(
        [this](Scenes) { anmController_.SetTrigger("hidetoright"); });
    ShowTexts();
    layout_.lbVersion->SetText("v" + Context().Get<DeploymentSettings>().appVersion);
}

void SettingSceneController::OnDeactivate() {
    Context().Get<SceneManager>().OnSceneChange().Unsubscribe(sceneChangeToken_);
    // Cleared so that the next activation and the destructor do not use a spent token.
    sceneChangeToken_ = engine::EventToken::None;
}

void SettingSceneController::ShowSoundIndicator() {
    // Exactly one knob is visible at a time, chosen from the toggle itself, so the picture cannot
    // drift from its state.
    const bool on = layout_.soundToggle->IsOn();
    layout_.soundOnIndicator->SetActive(on);
    layout_.soundOffKnob->SetActive(!on);
}

void SettingSceneController::OnSoundTogglePressed() {
    ShowSoundIndicator();
    Context().Get<AudioManager>().SetSoundActive(layout_.soundToggle->IsOn());
}

void SettingSceneController::OnChooseLanuageClicked() {
    Context().Get<SceneManager>().OpenPopup(Scenes::ChooseLanguagePopUp);
}

void SettingSceneController::OnRateButtonClicked() {
    Context().Get<SceneManager>().OpenPopup(Scenes::RatePopUp);
}

void SettingSceneController::OnRequestButtonClicked() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    // The texts are looked up at the click and so follow the current language; the last value is a
    // fixed key, the same in every language.
    FeedbackDataModel request{texts.Get("pu_requestsong_title"),
                              texts.Get("pu_requestsong_subtitle"),
                              texts.Get("pu_requestsong_btn_send"), "request_song"};
    Context().Get<SceneManager>().OpenPopup(Scenes::FeedbackPopup, request);
}

void SettingSceneController::OnInforButtonClicked() {
    engine::Log::Info("Showing test ads");
}

void SettingSceneController::OnBack() {
    Context().Get<SceneManager>().OpenExitConfirmation();
}

}  // namespace vandor::keyfall
