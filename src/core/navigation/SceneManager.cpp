/*
 * Turns scene requests into screen stack calls and does the work that goes with them. OpenScene
 * picks a route: no change for the current screen, a waiting routine for the board or an animated
 * change, or an immediate change. The routes that change the screen meet in OnProgressChangeScene,
 * which updates the current and previous scene and opens the screen. The stack's focus event comes
 * back through OnSceneOpened to set the menu bars, which needs Initialize and RegisterMenu to have
 * run. Opening the result screen also starts the delayed rating check.
 */
#include "core/navigation/SceneManager.h"

#include <utility>

#include "audio/MidiPlayer.h"
#include "core/MessageBus.h"
#include "core/navigation/FullScreenAds.h"
#include "core/navigation/MenuLayer.h"
#include "core/navigation/MessageBoxDataModel.h"
#include "core/navigation/SceneAnalytics.h"
#include "data/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"

namespace vandor::keyfall {

SceneManager::SceneManager(engine::GameContext& context)
    // The stack is made first, so it outlives this manager's subscription.
    : context_(context), stack_(context.Get<engine::ScreenStack>()) {}

SceneManager::~SceneManager() {
    // The subscribed handler captures this manager, so it must be gone before the manager is.
    stack_.SceneFocused().Unsubscribe(focusToken_);
}

void SceneManager::Initialize() {
    // A second subscription would handle each focus twice and overwrite the token needed to remove
    // the first.
    if (focusToken_ != engine::EventToken::None) {
        engine::Log::Warning("SceneManager is already initialised");
        return;
    }
    menuStateByScene_ = {
        {"HomeUI", MainMenuState::ShowAll},      {"SettingUI", MainMenuState::ShowAll},
        {"SongList", MainMenuState::ShowAll},    {"AchievementListUI", MainMenuState::ShowAll},
        {"ResultUI", MainMenuState::ShowTopBar}, {"MainGame", MainMenuState::HideAll},
    };
    focusToken_ =
        stack_.SceneFocused().Subscribe([this](const std::string& name) { OnSceneOpened(name); });
    isShow_ = context_.Platform().preferences.GetInt(PLAYERPREF_SHOWRATING, 0) == 1;
}

void SceneManager::RegisterMenu(MenuLayer& menu) {
    // SetupMainMenu tests only isMenuReady_ before using the pointer, so the two are set together.
    mainMenu_ = &menu;
    isMenuReady_ = true;
}

void SceneManager::OnSceneOpened(const std::string& sceneName) {
    lastOpenSceneName_ = sceneName;
    SetupMainMenu(sceneName);
}

void SceneManager::SetupMainMenu(std::string_view sceneName) {
    if (!isMenuReady_) {
        return;
    }
    auto it = menuStateByScene_.find(sceneName);
    // A scene without an entry leaves the bars as they are.
    if (it == menuStateByScene_.end()) {
        return;
    }
    mainMenu_->SetMenuState(it->second);
    mainMenu_->ResetToggleMainMenu(currentScene_);
}

void SceneManager::OpenScene(Scenes scene, engine::SceneData data, bool playAnm) {
    // The stack is not touched and data is dropped; only the chords are switched.
    if (scene == currentScene_) {
        SetShouldPlay(scene != Scenes::MainGame);
        return;
    }
    if (scene == Scenes::MainGame) {
        // A second request while the first waits replaces it: the board opens once.
        openMainGame_.Start(context_.Routines(), IEOpenMainGame(std::move(data)));
        SetShouldPlay(false);
        return;
    }
    if (playAnm) {
        // The request is dropped, not queued, and the chords stay as they were. Changes without
        // animation skip this check.
        if (!canChangeScene_) {
            return;
        }
        openScene_.Start(context_.Routines(), IEOpenScene(scene, std::move(data)));
    } else {
        OnProgressChangeScene(scene, data);
    }
    SetShouldPlay(true);
}

// Scene and data are taken by value so that they live in the coroutine across the wait; a
// reference could dangle by then.
engine::Routine SceneManager::IEOpenScene(Scenes scene, engine::SceneData data) {
    canChangeScene_ = false;
    onSceneChange_.Raise(scene);
    co_await engine::WaitSeconds{kSceneChangeDelay};
    OnProgressChangeScene(scene, data);
    // Reached even when the scene turns out not to be registered, because OnProgressChangeScene
    // simply returns, so a refused change does not block later ones.
    canChangeScene_ = true;
}

engine::Routine SceneManager::IEOpenMainGame(engine::SceneData data) {
    MessageBus::Annouce<MessageBusType::PlaySongAction>();
    co_await engine::WaitSeconds{kMainGameDelay};
    OnProgressChangeScene(Scenes::MainGame, data);
}

bool SceneManager::CanOpen(Scenes scene) const {
    if (stack_.IsRegistered(GetName(scene))) {
        return true;
    }
    // The screens stay as they are, so the current and previous screen keep telling the truth.
    engine::Log::Error("Cannot open scene {} ({}): the screen stack does not know it",
                       GetName(scene), static_cast<int>(scene));
    return false;
}

void SceneManager::OnProgressChangeScene(Scenes scene, const engine::SceneData& data) {
    if (!CanOpen(scene)) {
        return;
    }
    // Both are set before the stack call, so a focus event raised during it already finds the new
    // screen in currentScene_.
    beforeScene_ = currentScene_;
    currentScene_ = scene;
    stack_.OpenScreen(GetName(scene), data);
    LogOpenScene(scene);
    if (scene == Scenes::ResultUI) {
        if (ads_ != nullptr) {
            ads_->ShowFullScreenAd();
        }
        // Finished routines are swept out when the next result screen opens; those still waiting
        // stay, so two quick results both count. The unique_ptr keeps each routine at a fixed
        // address while the vector grows.
        std::erase_if(ratings_, [](const auto& routine) { return !routine->IsRunning(); });
        ratings_.push_back(std::make_unique<engine::ScopedRoutine>());
        ratings_.back()->Start(context_.Routines(), IEShowRating());
    }
}

engine::Routine SceneManager::IEShowRating() {
    co_await engine::WaitSeconds{kRatingDelay};
    CheckShowRatingInGame();
}

void SceneManager::CheckShowRatingInGame() {
    const bool fakeRating = ads_ != nullptr && ads_->FakeRating();
    // The test switch overrides both the stored flag and the count below.
    if (isShow_ && !fakeRating) {
        return;
    }
    // 0 means not resolved yet. The threshold is fixed at the first check that gets here: a
    // configured 3 stays 3, while 0 or a missing configuration becomes 5.
    if (ratingCondition_ == 0) {
        const auto& configs = context_.Get<GameManager>().GameConfigs();
        const int configured = configs ? configs->ratingCondition : 0;
        ratingCondition_ = configured >= 1 ? configured : defaultRatingCondition;
    }
    ++countingEndGame_;
    // With a threshold of 5, the first four checks only count and the fifth asks. The count starts
    // from 0 with each manager.
    if (fakeRating || countingEndGame_ >= ratingCondition_) {
        OpenPopup(Scenes::RatePopUp);
        isShow_ = true;
        platform::Preferences& preferences = context_.Platform().preferences;
        // Stored and saved at once, so the next Initialize reads 1 and the request is not
        // repeated.
        preferences.SetInt(PLAYERPREF_SHOWRATING, 1);
        preferences.Save();
    }
}

void SceneManager::OpenPopup(Scenes popup, engine::SceneData data) {
    if (!CanOpen(popup)) {
        return;
    }
    // currentScene_ is left alone, so an OpenScene for the screen underneath still counts as the
    // current one.
    LogOpenScene(popup);
    stack_.OpenPopup(GetName(popup), std::move(data));
}

void SceneManager::CloseScene() {
    stack_.Close();
}

void SceneManager::LoadMenu() {
    stack_.LoadMenu(GetName(Scenes::MainMenu));
}

void SceneManager::SetLoadingVisible(bool isActive) {
    if (isActive) {
        engine::LoadingOptions options;
        options.opacity = kLoadingOpacity;
        options.delay = kLoadingDelay;
        options.timeout = 0.0f;
        stack_.ShowLoading(std::move(options));
    } else {
        stack_.HideLoading();
    }
}

void SceneManager::OpenExitConfirmation() {
    const auto& texts = context_.Get<engine::Localization>();
    // The actions capture this reference instead of the manager, so the context must outlive the
    // cached box.
    engine::GameContext& context = context_;
    // The first button keeps the player in the game, the second leaves it. The
    // cached box outlives this manager, so its action looks the manager up.
    MessageBoxDataModel model(
        texts.Get("pu_exit_title"), texts.Get("pu_exit_btn_no"),
        [&context] {
            if (auto* manager = context.Find<SceneManager>()) {
                manager->CloseScene();
            }
        },
        texts.Get("pu_exit_btn_yes"), [&context] { context.Platform().device.Quit(); });
    // Replaces the YES_NO set by the constructor. Both buttons still show, since the box goes by
    // their labels.
    model.style = PopUpStyle::OK;
    OpenPopup(Scenes::MessageBoxPopup, std::move(model));
}

void SceneManager::LogOpenScene(Scenes scene) {
    if (analytics_ != nullptr) {
        analytics_->LogOpenScene(GetName(scene));
    }
}

// OpenScene passes false for the board, whether opening or already current, and true for other
// screens.
void SceneManager::SetShouldPlay(bool value) {
    context_.Get<MidiPlayer>().SetShouldPlay(value);
}

}  // namespace vandor::keyfall
