/*
 * Wires the game onto the context and hands over to the startup. The constructor makes the
 * services, configures the ads and registers a controller type or factory under each scene name.
 * LoadFirstScene goes to the screen stack, whose first-scene hook comes back to
 * OnFirstSceneLoaded; that has the splash opened, starts the ads and creates the GameInitializer,
 * which does the loading. The hook and several scene factories hold this object, so the destructor
 * clears the callbacks and takes the stack down before the members go.
 */
#include "core/startup/KeyfallGame.h"

#include <string>
#include <utility>

#include "audio/AudioManager.h"
#include "audio/MidiPlayer.h"
#include "core/MessageBus.h"
#include "core/navigation/KeyfallSceneManager.h"
#include "core/navigation/MessageBoxPopupController.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "core/startup/GameInitializer.h"
#include "core/startup/SplashScreenController.h"
#include "data/game/GameManager.h"
#include "data/player/HighScoreManager.h"
#include "data/player/LivesManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/match/ContinuePopUpController.h"
#include "gameplay/match/MainGameSceneController.h"
#include "gameplay/run/Counter.h"
#include "progression/AchievementHelper.h"
#include "progression/ProgressionReports.h"
#include "screens/PlaceholderSceneController.h"
#include "screens/achievements/AchievementListSceneController.h"
#include "screens/dailyreward/DailyRewardPopUp.h"
#include "screens/favorites/OpenedSongsController.h"
#include "screens/home/HomeSceneController.h"
#include "screens/menu/MainMenuController.h"
#include "screens/missions/DailyMissionSceneController.h"
#include "screens/popups/FeedbackPopupController.h"
#include "screens/popups/LivesPopUpController.h"
#include "screens/popups/RatingPopUpController.h"
#include "screens/result/ResultSceneController.h"
#include "screens/settings/ChooseLanguagePopUp.h"
#include "screens/settings/SettingSceneController.h"
#include "screens/skins/SkinGameSceneController.h"
#include "screens/songlist/SongListSceneController.h"
#include "screens/unlocked/UnlockSongPopupController.h"
#include "services/AdHelper.h"
#include "services/AdsPopUpController.h"
#include "services/AnalyticsHelper.h"
#include "services/SecondaryAdNetwork.h"

namespace vandor::keyfall {

namespace {

using Kind = PlaceholderSceneController::Kind;

struct Placeholder {
    Scenes scene;
    Kind kind;
};

// clang-format off
// Scenes whose controllers are still to come; each opens as a stand-in.
constexpr Placeholder kPlaceholders[] = {
    {Scenes::SSEmpty, Kind::Screen},
    {Scenes::Loading, Kind::Screen},
};
// clang-format on

std::string NameOf(Scenes scene) {
    return std::string(GetName(scene));
}

}  // namespace

KeyfallGame::KeyfallGame(engine::GameContext& context) : KeyfallGame(context, Options{}) {}

// ads_ may refer to helperReadiness_, which is declared before it and so already exists when the
// reference is bound. An options.ads passed in is kept by reference and must outlive the game.
KeyfallGame::KeyfallGame(engine::GameContext& context, Options options)
    : context_(context),
      helperReadiness_(context),
      helperBanner_(context),
      videoOverride_(options.video),
      highScores_(context),
      skins_(context),
      ads_(options.ads != nullptr ? *options.ads : helperReadiness_) {
    // The services come first: RegisterScenes needs the stack they include. The ads are started
    // later, in OnFirstSceneLoaded, so their settings are in place by then.
    CreateServices();
    context_.Get<AdHelper>().Configure(options.adSettings);
    RegisterScenes(options.registerMatchScenes, options.seed);
}

KeyfallGame::~KeyfallGame() {
    // Find, unlike Get, does not make a missing stack. Without one there is no hook or scene left
    // to undo.
    auto* stack = context_.Find<engine::ScreenStack>();
    if (stack == nullptr) {
        return;
    }
    // The hook captures this object, so it must not stay on the stack.
    stack->SetFirstSceneHook(nullptr);
    // The splash outlives the initializer its buttons call.
    if (auto* splash = stack->FindAs<SplashScreenController>(GetName(Scenes::SplashScreen))) {
        splash->onRetry = nullptr;
        splash->OnLanguageConfirmed = nullptr;
    }
    // The scenes hold this object's services, and the board holds managers made after the
    // stack: the navigation and the stack go first.
    context_.Destroy<KeyfallSceneManager>();
    // Reverse of the order in CreateServices. The members are destroyed after this body, so
    // highScores_, skins_ and helperBanner_ are still there while the scenes go.
    context_.Destroy<SceneManager>();
    context_.Destroy<engine::ScreenStack>();
}

void KeyfallGame::CreateServices() {
    // Made in the order they build on each other; the context ends them newest first.
    context_.Get<MessageBus>();
    context_.Get<engine::Localization>();
    context_.Get<engine::TweenManager>();
    context_.Get<engine::UiSystem>();
    context_.Get<AudioManager>();
    context_.Get<MidiPlayer>();
    // Before the managers that hold on to it, so it outlives them.
    AchievementHelper& achievements = context_.Get<AchievementHelper>();
    context_.Get<GameManager>().SetAchievements(achievements);
    // The reports are fetched before the analytics here, so they are wired in two parts:
    // achievements now, analytics and clicks further down.
    context_.Get<ProgressionReports>().SetAchievements(&achievements);
    context_.Get<ProfileHelper>();
    context_.Get<LivesManager>();
    context_.Get<HighScoreManager>();
    context_.Get<Counter>();
    AnalyticsHelper& analytics = context_.Get<AnalyticsHelper>();
    ProgressionReports& reports = context_.Get<ProgressionReports>();
    reports.SetAnalytics(&analytics);
    reports.SetClicks(&analytics);
    context_.Get<SecondaryAdNetwork>();
    AdHelper& ads = context_.Get<AdHelper>();
    engine::ScreenStack& stack = context_.Get<engine::ScreenStack>();
    SceneManager& scenes = context_.Get<SceneManager>();
    scenes.SetAnalytics(&analytics);
    scenes.SetAds(&ads);
    context_.Get<KeyfallSceneManager>();
    // The stack's own first-scene work opens the splash; the startup follows on it.
    stack.SetFirstSceneHook([this] { OnFirstSceneLoaded(); });
}

// Covers the 22 scene numbers from 1 to 24 that are in use. A new Scenes value needs a name in
// SceneNames too, or it would be registered as "InvalidScene".
void KeyfallGame::RegisterScenes(const SceneRegistration& registerMatchScenes, std::uint32_t seed) {
    engine::ScreenStack& stack = context_.Get<engine::ScreenStack>();
    stack.Register<SplashScreenController>(NameOf(Scenes::SplashScreen));
    stack.Register<HomeSceneController>(NameOf(Scenes::HomeUI));
    RegisterVideoScenes(stack);
    stack.Register<OpenedSongsController>(NameOf(Scenes::OpenedSongs));
    stack.Register<SongListSceneController>(NameOf(Scenes::SongList));
    stack.Register<UnlockSongPopupController>(NameOf(Scenes::SongUnlockedPopup));
    stack.Register<AchievementListSceneController>(NameOf(Scenes::AchievementListUI));
    stack.Register<MessageBoxPopupController>(NameOf(Scenes::MessageBoxPopup));
    stack.Register<AdsPopUpController>(NameOf(Scenes::AdsPopup));
    stack.Register<SettingSceneController>(NameOf(Scenes::SettingUI));
    stack.Register<ChooseLanguagePopUp>(NameOf(Scenes::ChooseLanguagePopUp));
    stack.Register<RatingPopUpController>(NameOf(Scenes::RatePopUp));
    stack.Register<FeedbackPopupController>(NameOf(Scenes::FeedbackPopup));
    stack.Register<LivesPopUpController>(NameOf(Scenes::LivesPopup));
    stack.Register<DailyRewardPopUp>(NameOf(Scenes::DailyRewardPopUp));
    stack.Register<DailyMissionSceneController>(NameOf(Scenes::DailyMissionsUI));
    for (const Placeholder& placeholder : kPlaceholders) {
        const Kind kind = placeholder.kind;
        stack.Register(NameOf(placeholder.scene), [kind](engine::GameContext& context) {
            return std::make_unique<PlaceholderSceneController>(context, kind);
        });
    }
    // A caller's function replaces the match flow as a whole: it has to register MainGame and
    // ContinuePopup itself, and seed is then unused.
    if (registerMatchScenes) {
        registerMatchScenes(stack);
    } else {
        RegisterMatchFlow(stack, seed);
    }
}

// Resolved at each call, so the factories ask for it when a scene is made; an override must
// outlive those scenes.
RewardedVideo& KeyfallGame::Video() {
    return videoOverride_ != nullptr ? *videoOverride_ : context_.Get<AdHelper>();
}

// These three scenes need more than a context, so they get factories instead of a bare type. The
// factories capture this object, which is why the stack has to go before it.
void KeyfallGame::RegisterVideoScenes(engine::ScreenStack& stack) {
    stack.Register(NameOf(Scenes::ResultUI), [this](engine::GameContext& context) {
        auto result = std::make_unique<ResultSceneController>(context);
        result->SetRewardedVideo(&Video());
        result->SetBannerAds(&helperBanner_);
        return result;
    });
    stack.Register(NameOf(Scenes::MainMenu), [this](engine::GameContext& context) {
        auto menu = std::make_unique<MainMenuController>(context);
        menu->SetRewardedVideo(&Video());
        return menu;
    });
    stack.Register(NameOf(Scenes::SkinGameUI), [this](engine::GameContext& context) {
        return std::make_unique<SkinGameSceneController>(context, Video());
    });
}

void KeyfallGame::RegisterMatchFlow(engine::ScreenStack& stack, std::uint32_t seed) {
    // The services are gathered when a scene is made, after the startup has loaded the
    // configuration: before it, the manager lends its defaults.
    auto services = [this, seed] {
        // Each scene gets its own MatchServices but the same seed, so with the default each new
        // board and continue popup is handed 1.
        const GameConfigModel& config = context_.Get<GameManager>().Configuration();
        return MatchServices{{context_.Get<AchievementHelper>(), context_.Get<AnalyticsHelper>(),
                              highScores_, skins_, config},
                             Video(),
                             seed,
                             {}};
    };
    stack.Register(NameOf(Scenes::MainGame), [services](engine::GameContext& context) {
        return std::make_unique<MainGameSceneController>(context, services());
    });
    stack.Register(NameOf(Scenes::ContinuePopup), [services](engine::GameContext& context) {
        return std::make_unique<ContinuePopUpController>(context, services());
    });
}

void KeyfallGame::LoadFirstScene() {
    context_.Get<engine::ScreenStack>().LoadFirstScene();
}

// The splash must be open first, because the initializer needs it as its view. If it cannot be
// found, initializer_ stays null and HasEntered keeps answering false.
void KeyfallGame::OnFirstSceneLoaded() {
    context_.Get<KeyfallSceneManager>().OnFirstSceneLoaded();
    SplashScreenController* splash = Splash();
    if (splash == nullptr) {
        engine::Log::Error("The splash screen did not open; the game cannot start");
        return;
    }
    // The networks load while the startup runs; its pauses wait for the splash interstitial.
    context_.Get<AdHelper>().Start();
    initializer_ = std::make_unique<GameInitializer>(context_, *splash, ads_);
    GameInitializer& initializer = *initializer_;
    // The callbacks are set before Start, which goes straight on to the loading. They hold a
    // reference to the object in initializer_, so the destructor clears them.
    splash->onRetry = [&initializer] { initializer.RetryLastInitialization(); };
    splash->OnLanguageConfirmed = [&initializer] { initializer.OnLanguageConfirmed(); };
    initializer.Start();
}

SplashScreenController* KeyfallGame::Splash() {
    // Searched anew on each call and null when the splash is not found, so callers have to check.
    return context_.Get<engine::ScreenStack>().FindAs<SplashScreenController>(
        GetName(Scenes::SplashScreen));
}

void KeyfallGame::HelperBanner::ShowBanner() {
    context_.Get<AdHelper>().ShowBanner();
}

void KeyfallGame::HelperBanner::HideBanner() {
    context_.Get<AdHelper>().HideBanner();
}

bool KeyfallGame::HelperReadiness::IsInitedAndIsLoaded() const {
    // Asked at each check of a startup pause. A missing helper counts as ready, so it cannot hold
    // the startup for the full 2 seconds per pause.
    const auto* ads = context_.Find<AdHelper>();
    return ads == nullptr || ads->IsInitedAndIsLoaded();
}

bool KeyfallGame::HasEntered() const {
    // False before the first scene has loaded, when there is no initializer yet.
    return initializer_ != nullptr && initializer_->HasEntered();
}

}  // namespace vandor::keyfall
