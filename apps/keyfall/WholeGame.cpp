#include "WholeGame.h"

#include "backends/desktop/input/KeyTouchPoint.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "core/startup/KeyfallGame.h"
#include "data/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/screens/ScreenStack.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/match/MainGameSceneController.h"
#include "services/AdSettings.h"
#include "services/AdsPopUpModel.h"

namespace vandor::keyfall::desktop {

using backends::desktop::KeyAction;

namespace {

// The screens lie above the board (0) and its score and stars (10), so the popups
// over a run and the screens that hide it are drawn on top.
constexpr int kScreensLayerOrder = 15;

bool Moving(GameState state) {
    return state == GameState::Playing || state == GameState::AutoPlay;
}

KeyfallGame::Options GameOptions(const platform::Resources& resources, bool showAds) {
    KeyfallGame::Options options;
    options.adSettings = PackagedAdSettings(resources);
    options.adSettings.enabled = options.adSettings.enabled || showAds;
    return options;
}

}  // namespace

WholeGame::WholeGame(backends::desktop::DesktopHost& host, bool showAds)
    : host_(host),
      context_(host.Context()),
      game_(std::make_unique<KeyfallGame>(context_, GameOptions(host.Resources(), showAds))),
      stack_(context_.Get<engine::ScreenStack>()) {
    context_.Get<engine::Stage>().AddLayer(stack_.Root(), nullptr, kScreensLayerOrder);
    host_.SetScreens(&stack_);
    host_.SetKeyTarget([this](KeyAction action) -> std::optional<engine::Vec2> {
        if (RunOnTop() == nullptr) {
            return std::nullopt;
        }
        return backends::desktop::KeyTouchPoint(context_.Get<InGameUIController>(), action);
    });
    lifecycleToken_ = context_.AppLifecycle().Subscribe([this](platform::AppLifecycleEvent event) {
        if (event == platform::AppLifecycleEvent::Paused ||
            event == platform::AppLifecycleEvent::Resumed) {
            OnBackground(event == platform::AppLifecycleEvent::Paused);
        }
    });
    // Where the player is, in the log: what a bug report or a scripted run reads.
    focusToken_ = stack_.SceneFocused().Subscribe(
        [](const std::string& name) { engine::Log::Info("On top: {}", name); });
    host_.AdCard().SetPromotionSource([this] { return NextPromotion(); });
    host_.AdBanner().SetPromotionSource([this] { return NextPromotion(); });
    game_->LoadFirstScene();
}

std::optional<backends::desktop::HousePromotion> WholeGame::NextPromotion() {
    const GameConfigModel& config = context_.Get<GameManager>().Configuration();
    if (config.adsMessages.empty()) {
        return std::nullopt;
    }
    const std::size_t index = nextPromotion_++ % config.adsMessages.size();
    backends::desktop::HousePromotion promotion;
    promotion.message = config.adsMessages[index];
    promotion.image = index < config.adsImages.size() ? config.adsImages[index] : std::string{};
    promotion.link = index < config.adsURL.size() ? config.adsURL[index] : std::string{};
    return promotion;
}

void WholeGame::OpenPromotion() {
    SceneManager& scenes = context_.Get<SceneManager>();
    if (const auto promotion = NextPromotion()) {
        scenes.OpenPopup(Scenes::AdsPopup,
                         AdsPopUpModel{promotion->message, promotion->image, promotion->link});
    } else {
        scenes.OpenPopup(Scenes::AdsPopup);
    }
}

WholeGame::~WholeGame() {
    stack_.SceneFocused().Unsubscribe(focusToken_);
    context_.AppLifecycle().Unsubscribe(lifecycleToken_);
    host_.AdCard().SetPromotionSource(nullptr);
    host_.AdBanner().SetPromotionSource(nullptr);
    host_.SetKeyTarget(nullptr);
    host_.SetScreens(nullptr);
    context_.Get<engine::Stage>().RemoveLayer(stack_.Root());
    // The player's files are written by the host's closing pause, after the game is gone.
    game_.reset();
}

void WholeGame::OpenPopup(const std::string& scene) {
    if (scene == GetName(Scenes::AdsPopup)) {
        OpenPromotion();
        return;
    }
    for (int i = 0; i < static_cast<int>(Scenes::END); ++i) {
        if (GetName(static_cast<Scenes>(i)) == scene) {
            context_.Get<SceneManager>().OpenPopup(static_cast<Scenes>(i));
            return;
        }
    }
    engine::Log::Warning("Cannot open {}: the game has no such scene", scene);
}

MainGameSceneController* WholeGame::RunOnTop() {
    if (stack_.TopScene() != GetName(Scenes::MainGame)) {
        return nullptr;
    }
    auto* screen = stack_.FindAs<MainGameSceneController>(GetName(Scenes::MainGame));
    const auto* board = context_.Find<InGameUIController>();
    // While the song loads or failed to, the keys have no board to play.
    if (screen == nullptr || board == nullptr || !board->IsSetUp() ||
        screen->CurrentState() != UIState::TransitioningToGamePlay) {
        return nullptr;
    }
    return screen;
}

void WholeGame::OnBackground(bool background) {
    auto* screen = stack_.FindAs<MainGameSceneController>(GetName(Scenes::MainGame));
    if (screen == nullptr) {
        pausedRun_ = false;
        return;
    }
    KeyfallGamePlay& run = screen->Gameplay();
    if (background) {
        // Only a moving run stops; one waiting for its start tile or its next tap already waits.
        if (stack_.CurrentScreen() == GetName(Scenes::MainGame) && Moving(run.CurrentGameStage())) {
            run.OnApplicationPause(true);
            pausedRun_ = true;
            engine::Log::Info("The run is paused with the window");
        }
        return;
    }
    if (pausedRun_) {
        pausedRun_ = false;
        // Back from the background the run waits for the player's next tap.
        run.OnApplicationPause(false);
    }
}

}  // namespace vandor::keyfall::desktop
