#include "WebGame.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/navigation/Scenes.h"
#include "core/startup/KeyfallGame.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/screens/ScreenStack.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/match/MainGameSceneController.h"
#include "gameplay/rules/TileLayout.h"

namespace vandor::keyfall::web {

namespace {

// The screens lie above the board (0) and its score and stars (10).
constexpr int kScreensLayerOrder = 15;
constexpr float kHalfColumn = 136.0f;   // half of a 272-unit column
constexpr float kTouchHeight = 240.0f;  // a finger meets a tap tile about halfway up
constexpr float kEdgeMargin = 40.0f;    // inside the screen and the tile

bool Moving(GameState state) {
    return state == GameState::Playing || state == GameState::AutoPlay;
}

float TouchRow(const InGameUIController& board, const TileSpan& tile) {
    const float bottom = board.GetBottomPosition().y;
    const float low = std::max(tile.y + kEdgeMargin, bottom + kEdgeMargin);
    const float high = tile.y + tile.height - kEdgeMargin;
    const float wanted = tile.y + std::min(kTouchHeight, tile.height * 0.5f);
    return low <= high ? std::clamp(wanted, low, high) : wanted;
}

std::optional<TileSpan> LowestUnplayed(const InGameUIController& board) {
    const auto spans = board.SpansAfterPendingTouches();
    const auto it =
        std::find_if(spans.begin(), spans.end(), [](const TileSpan& t) { return !t.finished; });
    return it != spans.end() ? std::optional<TileSpan>(*it) : std::nullopt;
}

// Where a key's finger lands, in screen pixels: the start tile's own column (or the start
// key) presses it; once the run moves, a column key taps that column at the height of the
// lowest unplayed tile. -1 is the start key.
std::optional<engine::Vec2> KeyPoint(InGameUIController& board, int column) {
    if (!board.IsSetUp()) {
        return std::nullopt;
    }
    const NoteStart& start = board.StartObj();
    if (start.ActiveInHierarchy() && start.isClickable) {
        if (column >= 0 && column != start.indexColumn) {
            return std::nullopt;
        }
        return board.BoardToScreen({start.BoardX() + kHalfColumn, start.BoardY() + kTouchHeight});
    }
    const auto next = LowestUnplayed(board);
    if (!next) {
        return std::nullopt;
    }
    if (column < 0) {
        if (board.Gameplay().CurrentGameStage() != GameState::Continue) {
            return std::nullopt;
        }
        return board.BoardToScreen({next->x + kHalfColumn, TouchRow(board, *next)});
    }
    return board.BoardToScreen(
        {tile_layout::ColumnX(column) + kHalfColumn, TouchRow(board, *next)});
}

const char* KindName(Judgement::Kind kind) {
    switch (kind) {
        case Judgement::Kind::Played:
            return "played";
        case Judgement::Kind::WrongTap:
            return "wrongtap";
        case Judgement::Kind::Missed:
            return "missed";
        case Judgement::Kind::Nothing:
            break;
    }
    return "nothing";
}

}  // namespace

WebGame::WebGame(backends::web::WebHost& host)
    : host_(host),
      context_(host.Context()),
      game_(std::make_unique<KeyfallGame>(context_)),
      stack_(context_.Get<engine::ScreenStack>()) {
    context_.Get<engine::Stage>().AddLayer(stack_.Root(), nullptr, kScreensLayerOrder);
    host_.SetScreens(&stack_);
    host_.SetKeyTarget([this](int column) -> std::optional<engine::Vec2> {
        if (RunOnTop() == nullptr) {
            return std::nullopt;
        }
        return KeyPoint(context_.Get<InGameUIController>(), column);
    });
    lifecycleToken_ = context_.AppLifecycle().Subscribe([this](platform::AppLifecycleEvent event) {
        if (event == platform::AppLifecycleEvent::Paused ||
            event == platform::AppLifecycleEvent::Resumed) {
            OnBackground(event == platform::AppLifecycleEvent::Paused);
        }
    });
    focusToken_ = stack_.SceneFocused().Subscribe(
        [](const std::string& name) { engine::Log::Info("On top: {}", name); });
    game_->LoadFirstScene();
}

WebGame::~WebGame() {
    stack_.SceneFocused().Unsubscribe(focusToken_);
    context_.AppLifecycle().Unsubscribe(lifecycleToken_);
    host_.SetKeyTarget(nullptr);
    host_.SetScreens(nullptr);
    context_.Get<engine::Stage>().RemoveLayer(stack_.Root());
    game_.reset();
}

MainGameSceneController* WebGame::RunOnTop() const {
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

std::optional<engine::Vec2> WebGame::NextTapOnPage() const {
    if (RunOnTop() == nullptr) {
        return std::nullopt;
    }
    auto& board = context_.Get<InGameUIController>();
    std::optional<engine::Vec2> point;
    const NoteStart& start = board.StartObj();
    if (start.ActiveInHierarchy() && start.isClickable) {
        point = KeyPoint(board, start.indexColumn);
    } else if (const auto next = LowestUnplayed(board)) {
        point = board.BoardToScreen({next->x + kHalfColumn, TouchRow(board, *next)});
    }
    if (!point) {
        return std::nullopt;
    }
    // Screen pixels (origin lower-left of the letterbox) back to the page.
    const auto& area = host_.Screen().Area();
    const engine::Vec2 canvas{static_cast<float>(area.x) + point->x,
                              static_cast<float>(area.y + area.height) - point->y};
    return engine::Vec2{canvas.x * host_.CssPerPixel(), canvas.y * host_.CssPerPixel()};
}

std::string WebGame::RunState() const {
    nlohmann::ordered_json state;
    state["scene"] = stack_.TopScene();
    const auto* board = context_.Find<InGameUIController>();
    const bool setUp = board != nullptr && board->IsSetUp();
    state["state"] = setUp ? static_cast<int>(board->Gameplay().CurrentGameStage()) : 0;
    nlohmann::ordered_json judgements = nlohmann::ordered_json::array();
    if (setUp) {
        for (const auto& entry : board->Judgements().Entries()) {
            judgements.push_back({{"frame", entry.frame},
                                  {"kind", KindName(entry.kind)},
                                  {"tile", entry.tile},
                                  {"column", entry.column}});
        }
    }
    state["judgements"] = std::move(judgements);
    return state.dump();
}

void WebGame::OnBackground(bool background) {
    auto* screen = stack_.FindAs<MainGameSceneController>(GetName(Scenes::MainGame));
    if (screen == nullptr) {
        pausedRun_ = false;
        return;
    }
    KeyfallGamePlay& run = screen->Gameplay();
    if (background) {
        if (stack_.CurrentScreen() == GetName(Scenes::MainGame) && Moving(run.CurrentGameStage())) {
            run.OnApplicationPause(true);
            pausedRun_ = true;
            engine::Log::Info("The run is paused with the tab");
        }
        return;
    }
    if (pausedRun_) {
        pausedRun_ = false;
        run.OnApplicationPause(false);
    }
}

}  // namespace vandor::keyfall::web
