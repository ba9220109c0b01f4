/*
 * Builds the splash widgets in code and moves them between loading, message, retry and language
 * choice. OnCreate lays everything out and binds the two buttons; after that the SplashView calls
 * drive what is seen. Opacity changes go through Fade, which lets one fade per node run at a time,
 * and the dots run in a routine that SetLoadingAnimationActive starts and stops. The player's
 * choices leave through two callbacks, onRetry and OnLanguageConfirmed, which may be left unset.
 */
#include "core/startup/SplashScreenController.h"

#include <array>
#include <cmath>
#include <utility>

#include "core/navigation/SceneManager.h"
#include "core/startup/GameInitializer.h"
#include "data/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "services/AdHelper.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr engine::Color kButtonColor{0.25f, 0.55f, 0.95f, 1.0f};
constexpr engine::Color kToggleColor{0.2f, 0.21f, 0.27f, 1.0f};
constexpr engine::Color kToggleOnColor{0.25f, 0.55f, 0.95f, 1.0f};
// One loop through the four frames takes 4 x kLoadingStep, 1.2 seconds.
constexpr std::array<std::string_view, 4> kLoadingFrames = {"", ".", "..", "..."};

// Each supported language written in itself, for its option.
std::string_view OwnName(std::string_view language) {
    if (language == "Japanese") {
        return "日本語";
    }
    if (language == "Vietnamese") {
        return "Tiếng Việt";
    }
    // Other names are shown as they stand. The view refers to the caller's text, so the caller
    // copies it before that text goes.
    return language;
}

void PlaceLabel(engine::Label& label, engine::Node& parent, float y, float height, float size) {
    label.SetParent(&parent);
    label.SetSize({kWidth, height});
    label.SetLocalPosition({0.0f, y, 0.0f});
    label.Text()->fontSize = size;
}

// Centres the button by halving the width left over: on a canvas 1080 wide, x would be (1080 -
// 420) / 2 = 330. The label becomes a child of the button with the same size, so it moves, fades
// and hides with it.
void PlaceButton(engine::Button& button, engine::Label& label, engine::Node& parent, float y) {
    constexpr float width = 420.0f;
    constexpr float height = 130.0f;
    button.SetParent(&parent);
    button.SetSize({width, height});
    button.SetLocalPosition({(kWidth - width) / 2.0f, y, 0.0f});
    button.Sprite()->color = kButtonColor;
    button.Sprite()->cornerRadius = 30.0f;
    label.SetParent(&button);
    label.SetSize({width, height});
    label.Text()->bold = true;
}

}  // namespace

// The tween manager and the UI system are taken from the context here, so both must be in it
// before the splash screen is made.
SplashScreenController::SplashScreenController(engine::GameContext& context)
    : SceneController(context),
      tweens_(context.Get<engine::TweenManager>()),
      btnRetry_(context.Get<engine::UiSystem>(), "btnRetry", engine::SpriteVisual{}),
      btnConfirmLanguage_(context.Get<engine::UiSystem>(), "btnConfirmLanguage",
                          engine::SpriteVisual{}) {}

// The widgets' tweens stop by themselves as the widgets go.
SplashScreenController::~SplashScreenController() = default;

// The retry click only calls onRetry; it does not hide the button, which is left to
// HideRetryButton. The callback is looked up at the click, so it may be set after creation, and
// the check matters because calling an empty std::function throws.
void SplashScreenController::OnCreate() {
    Layout();
    btnRetry_.AddOnClick([this] {
        if (onRetry) {
            onRetry();
        }
    });
    btnConfirmLanguage_.AddOnClick([this] { ConfirmLanguage(); });
}

void SplashScreenController::Layout() {
    PlaceLabel(imgLogo_, Root(), 1150.0f, 200.0f, 150.0f);
    imgLogo_.Text()->bold = true;
    imgLogo_.SetText("Keyfall");

    PlaceLabel(lbMessage_, Root(), 760.0f, 120.0f, 40.0f);
    PlaceButton(btnRetry_, lbRetry_, Root(), 560.0f);

    // The dots and the percentage share one parent, so ShowLoading and Initialize show or hide
    // them together.
    loadingContainer_.SetParent(&Root());
    loadingContainer_.SetSize({kWidth, 300.0f});
    PlaceLabel(loadingAnimation_, loadingContainer_, 400.0f, 100.0f, 80.0f);
    PlaceLabel(lbProgress_, loadingContainer_, 280.0f, 100.0f, 56.0f);
    lbProgress_.SetText("0%");

    languageOptions_.SetParent(&Root());
    languageOptions_.SetSize({kWidth, 900.0f});
    PlaceLabel(lbChooseLanguage_, languageOptions_, 900.0f, 100.0f, 52.0f);
    // Options go down in steps of 150 and the confirm button follows the last one. With three
    // languages they would sit at 740, 590 and 440, y would end at 290 and the button would be at
    // 250, so a longer list moves the button by itself.
    float y = 740.0f;
    for (std::string_view language : GameInitializer::SUPPORTED_LANGUAGES) {
        AddLanguageOption(std::string(language), y);
        y -= 150.0f;
    }
    PlaceButton(btnConfirmLanguage_, lbConfirmLanguage_, languageOptions_, y - 40.0f);
}

void SplashScreenController::AddLanguageOption(std::string language, float y) {
    constexpr float width = 600.0f;
    constexpr float height = 120.0f;
    // The name carries the language: OnLanguageToggled cuts the prefix off again to learn which
    // one was chosen.
    auto toggle = std::make_unique<engine::Toggle>(std::string(kTogglePrefix) + language);
    toggle->SetParent(&languageOptions_);
    toggle->SetSize({width, height});
    toggle->SetLocalPosition({(kWidth - width) / 2.0f, y, 0.0f});
    toggle->Sprite()->color = kToggleColor;
    toggle->Sprite()->cornerRadius = 26.0f;
    toggle->Checkmark().SetSize({width, height});
    toggle->Checkmark().Sprite()->color = kToggleOnColor;
    toggle->Checkmark().Sprite()->cornerRadius = 26.0f;
    toggle->SetGroup(&languageGroup_);
    // The reference is to the toggle on the heap, so it stays valid when the unique_ptr is moved
    // into the map below.
    engine::Toggle& ref = *toggle;
    toggle->ValueChanged().Subscribe([this, &ref](bool on) { OnLanguageToggled(ref, on); });

    auto label = std::make_unique<engine::Label>("lbLanguage");
    label->SetParent(toggle.get());
    label->SetSize({width, height});
    label->Text()->fontSize = 48.0f;
    label->SetText(std::string(OwnName(language)));

    // The label's entry copies the language and the toggle's entry then moves it. Swapping the two
    // lines would file the label under a moved-from string.
    languageLabels_.emplace(language, std::move(label));
    languageToggles_.emplace(std::move(language), std::move(toggle));
}

// The map's transparent comparison (std::less<>) lets a string_view be looked up without building
// a std::string.
engine::Toggle* SplashScreenController::LanguageToggle(std::string_view language) {
    auto it = languageToggles_.find(language);
    return it != languageToggles_.end() ? it->second.get() : nullptr;
}

void SplashScreenController::OnActivate() {
    SceneController::OnActivate();
    Fade(imgLogo_, 0.0f, 1.0f, kLogoFade, false);
}

// Puts the view back to showing only the logo. The fades are killed first, so none goes on working
// on a node that is hidden here.
void SplashScreenController::Initialize() {
    tweens_.KillTweensOf(lbMessage_);
    tweens_.KillTweensOf(btnRetry_);
    lbMessage_.SetActive(false);
    btnRetry_.SetActive(false);
    SetLoadingAnimationActive(false);
    languageOptions_.SetActive(false);
    loadingContainer_.SetActive(false);
}

// Language options are switched off at once, without a fade, so they cannot stay over the
// progress.
void SplashScreenController::ShowLoading() {
    loadingContainer_.SetActive(true);
    SetLoadingAnimationActive(true);
    languageOptions_.SetActive(false);
}

void SplashScreenController::UpdateLoadProgress(float progress) {
    // Rounds down, so 0.999 shows as 99% and the display does not claim 100% early.
    lbProgress_.SetText(std::to_string(static_cast<int>(std::floor(progress * 100.0f))) + "%");
}

void SplashScreenController::ShowMessage(const std::string& text) {
    lbMessage_.SetText(text);
    Fade(lbMessage_, 0.0f, 1.0f, durationFadeIn, false);
    SetLoadingAnimationActive(false);
}

void SplashScreenController::HideMessage() {
    Fade(lbMessage_, 1.0f, 0.0f, durationFadeOut, true);
}

void SplashScreenController::ShowRetryButton() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    // The table may not be loaded yet when an early step fails.
    lbRetry_.SetText(texts.HasKey("splash_retry") ? texts.Get("splash_retry") : "Retry");
    // The dots stop because nothing is loading while the screen waits for the tap.
    SetLoadingAnimationActive(false);
    // Undoes the lock HideRetryButton left, else a second failure would show a button that cannot
    // be tapped.
    btnRetry_.SetInteractable(true);
    Fade(btnRetry_, 0.0f, 1.0f, durationFadeIn, false);
}

void SplashScreenController::HideRetryButton() {
    // One tap retries once.
    btnRetry_.SetInteractable(false);
    // The dots return as the button starts to fade, since the retried work is under way.
    SetLoadingAnimationActive(true);
    Fade(btnRetry_, 1.0f, 0.0f, durationFadeOut, true);
}

// Nothing here waits for the advertisement or checks its outcome: the menu loads as soon as
// ShowSplashAd returns.
void SplashScreenController::EnterGame() {
    Context().Get<AdHelper>().ShowSplashAd();
    SceneManager& scenes = Context().Get<SceneManager>();
    scenes.LoadMenu();
    scenes.OpenScene(Scenes::HomeUI, {}, false);
}

// The localization table should be loaded by now, as these texts have no built-in fallback like
// the retry label's. A default language without a toggle switches none on, and the options still
// appear.
void SplashScreenController::ShowLanguageOptions(std::string_view defaultLanguage) {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    lbChooseLanguage_.SetText(texts.Get("splash_choose_language"));
    lbConfirmLanguage_.SetText(texts.Get("splash_confirm_language"));
    if (engine::Toggle* toggle = LanguageToggle(defaultLanguage)) {
        toggle->SetIsOn(true);
    }
    Fade(languageOptions_, 0.0f, 1.0f, kLanguageTween, false);
    // ConfirmLanguage locks the button, so each showing has to unlock it.
    btnConfirmLanguage_.SetInteractable(true);
}

void SplashScreenController::OnLanguageToggled(const engine::Toggle& toggle, bool on) {
    // Moving from one option to another also reports the old one going off; only the one going on
    // sets the language and font.
    if (!on) {
        return;
    }
    // "ToggleJapanese" without its six-letter prefix gives "Japanese".
    const std::string language = toggle.Name().substr(kTogglePrefix.size());
    Context().Get<engine::Localization>().SetLanguage(language);
    Context().Get<GameManager>().SetupGameFont(language);
}

void SplashScreenController::ConfirmLanguage() {
    // Locked before the routine starts, so a second tap during the fade cannot confirm again.
    btnConfirmLanguage_.SetInteractable(false);
    confirmRoutine_.Start(Context().Routines(), IEConfirmLanguage());
}

engine::Routine SplashScreenController::IEConfirmLanguage() {
    Fade(languageOptions_, 1.0f, 0.0f, kLanguageTween, true);
    // Waits as long as the fade lasts, so the callback comes after the options have faded out.
    co_await engine::WaitSeconds{kLanguageTween};
    if (OnLanguageConfirmed) {
        OnLanguageConfirmed();
    }
}

void SplashScreenController::Fade(engine::Node& node, float from, float to, float duration,
                                  bool hideAtEnd) {
    // An earlier fade must go first. If a message is shown 0.1 seconds into its 0.25 second hide,
    // the old tween would otherwise end 0.15 seconds later and deactivate the message just shown.
    tweens_.KillTweensOf(node);
    node.SetActive(true);
    // The fade starts from the given opacity, not from the one the node has at the moment.
    node.SetAlpha(from);
    engine::TweenSpec spec;
    spec.duration = duration;
    // The end callback holds a NodeRef and checks it for null instead of keeping the node's
    // address, as the node may be gone by then.
    engine::NodeRef ref = node.Ref();
    tweens_.FadeAlpha(node, to, spec, [ref, hideAtEnd] {
        if (engine::Node* target = ref.Get(); target != nullptr && hideAtEnd) {
            target->SetActive(false);
        }
    });
}

void SplashScreenController::SetLoadingAnimationActive(bool active) {
    loadingAnimation_.SetActive(active);
    // A second activation leaves the running routine alone, so HideRetryButton followed by
    // ShowLoading does not set the dots back to the first frame.
    if (active && !loadingRoutine_.IsRunning()) {
        loadingRoutine_.Start(Context().Routines(), IEAnimateLoading());
    } else if (!active) {
        loadingRoutine_.Stop();
    }
}

// The loop has no end of its own and relies on loadingRoutine_ being stopped. The text is set
// before the wait, so a restart begins at the empty frame at once.
engine::Routine SplashScreenController::IEAnimateLoading() {
    for (std::size_t frame = 0;; frame = (frame + 1) % kLoadingFrames.size()) {
        loadingAnimation_.SetText(std::string(kLoadingFrames[frame]));
        co_await engine::WaitSeconds{kLoadingStep};
    }
}

}  // namespace vandor::keyfall
