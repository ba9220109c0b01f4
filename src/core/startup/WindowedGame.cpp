#include "core/startup/WindowedGame.h"

#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/screens/ScreenStack.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyTouchPoint.h"
#include "gameplay/match/MainGameSceneController.h"

namespace vandor::keyfall {

namespace {

// The screens lie above the board (0) and its score and stars (10), so the popups
// over a run and the screens that hide it are drawn on top.
constexpr int kScreensLayerOrder = 15;

bool Moving(GameState state) {
    return state == GameState::Playing || state == GameState::AutoPlay;
}

}  // namespace

WindowedGame::WindowedGame(engine::GameContext& context, KeyfallGame::Options options,
                           std::string hostName)
    : context_(context),
      game_(std::make_unique<KeyfallGame>(context, std::move(options))),
      stack_(context.Get<engine::ScreenStack>()),
      hostName_(std::move(hostName)) {
    context_.Get<engine::Stage>().AddLayer(stack_.Root(), nullptr, kScreensLayerOrder);
    lifecycleToken_ = context_.AppLifecycle().Subscribe([this](platform::AppLifecycleEvent event) {
        if (event == platform::AppLifecycleEvent::Paused ||
            event == platform::AppLifecycleEvent::Resumed) {
            OnBackground(event == platform::AppLifecycleEvent::Paused);
        }
    });
    // Where the player is, in the log: what a bug report or a scripted run reads.
    focusToken_ = stack_.SceneFocused().Subscribe(
        [](const std::string& name) { engine::Log::Info("On top: {}", name); });
}

WindowedGame::~WindowedGame() {
    stack_.SceneFocused().Unsubscribe(focusToken_);
    context_.AppLifecycle().Unsubscribe(lifecycleToken_);
    context_.Get<engine::Stage>().RemoveLayer(stack_.Root());
    // The player's files are written by the host's closing pause, after the game is gone.
    game_.reset();
}

void WindowedGame::Start() {
    game_->LoadFirstScene();
}

MainGameSceneController* WindowedGame::RunOnTop() const {
    if (stack_.TopScene() != GetName(Scenes::MainGame)) {
        return nullptr;
    }
    auto* screen = stack_.FindAs<MainGameSceneController>(GetName(Scenes::MainGame));
    const auto* board = context_.Find<InGameUIController>();
    if (screen == nullptr || board == nullptr || !board->IsSetUp() ||
        screen->CurrentState() != UIState::TransitioningToGamePlay) {
        return nullptr;
    }
    return screen;
}

std::optional<engine::Vec2> WindowedGame::KeyPoint(std::optional<int> column) const {
    if (RunOnTop() == nullptr) {
        return std::nullopt;
    }
    return KeyTouchPoint(context_.Get<InGameUIController>(), column);
}

std::optional<engine::Vec2> WindowedGame::NextTap() const {
    if (RunOnTop() == nullptr) {
        return std::nullopt;
    }
    return NextTapPoint(context_.Get<InGameUIController>());
}

bool WindowedGame::OpenPopup(const std::string& scene) {
    for (int i = 0; i < static_cast<int>(Scenes::END); ++i) {
        if (GetName(static_cast<Scenes>(i)) == scene) {
            context_.Get<SceneManager>().OpenPopup(static_cast<Scenes>(i));
            return true;
        }
    }
    engine::Log::Warning("Cannot open {}: the game has no such scene", scene);
    return false;
}

void WindowedGame::OnBackground(bool background) {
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
            engine::Log::Info("The run is paused with the {}", hostName_);
        }
        return;
    }
    if (pausedRun_) {
        pausedRun_ = false;
        // Back from the background the run waits for the player's next tap.
        run.OnApplicationPause(false);
    }
}

}  // namespace vandor::keyfall
