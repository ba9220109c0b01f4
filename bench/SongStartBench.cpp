// A packaged song from the tap on its home-screen row to the start tile ready,
// on the headless backend at 60 fps: the navigation's wait for the board's song,
// the game screen's own waits over the packaged tile bundle and its hand-over
// frames (preparedSeconds), then the start tile's loading wait (gameSeconds).
// Target: the run is prepared after those waits and frames only (0.3 s + 0.4 s
// and a few frames, under 0.9 s); the CPU time is what the benchmark reports.

#include <benchmark/benchmark.h>

#include <memory>

#include "backends/headless/HeadlessHost.h"
#include "core/startup/KeyfallGame.h"
#include "engine/core/Log.h"
#include "engine/screens/ScreenStack.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/match/MainGameSceneController.h"
#include "screens/home/HomeSceneController.h"

namespace {

using namespace vandor;

// The navigation's 0.3 s, the screen's 0.4 s and its frames.
constexpr float kPreparedLimit = 0.9f;

bool RunPrepared(engine::GameContext& context) {
    auto* game =
        context.Get<engine::ScreenStack>().FindAs<keyfall::MainGameSceneController>("MainGame");
    return game != nullptr && game->CurrentState() == keyfall::UIState::TransitioningToGamePlay;
}

bool StartTileReady(engine::GameContext& context) {
    return RunPrepared(context) &&
           context.Get<keyfall::InGameUIController>().StartObj().IsClickable();
}

void BM_SongRowToStartTile(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    float gameSeconds = 0.0f;
    float preparedSeconds = -1.0f;
    int frames = 0;
    bool ready = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<backends::headless::HeadlessHost>();
        {
            keyfall::KeyfallGame game(host->Context());
            game.LoadFirstScene();
            while (!game.HasEntered() && host->Clock().Time() < 30.0f) {
                host->Step();
            }
            auto& stack = host->Context().Get<engine::ScreenStack>();
            auto* home = stack.FindAs<keyfall::HomeSceneController>("HomeUI");
            if (home == nullptr || home->SongItems().empty()) {
                state.SkipWithError("the home screen has no song row");
                break;
            }
            preparedSeconds = -1.0f;
            state.ResumeTiming();
            const float start = host->Clock().Time();
            home->SongItems().front()->Root().Click();
            frames = 0;
            while (!StartTileReady(host->Context()) && host->Clock().Time() - start < 10.0f) {
                host->Step();
                ++frames;
                if (preparedSeconds < 0.0f && RunPrepared(host->Context())) {
                    preparedSeconds = host->Clock().Time() - start;
                }
            }
            gameSeconds = host->Clock().Time() - start;
            ready = StartTileReady(host->Context());
            state.PauseTiming();
        }
        host.reset();
        state.ResumeTiming();
    }
    if (!ready) {
        state.SkipWithError("the start tile never became ready");
    } else if (preparedSeconds > kPreparedLimit) {
        state.SkipWithError("the song took longer than the screens' own waits");
    }
    state.counters["frames"] = frames;
    state.counters["preparedSeconds"] = preparedSeconds;
    state.counters["gameSeconds"] = gameSeconds;
}
BENCHMARK(BM_SongRowToStartTile)->Unit(benchmark::kMillisecond);

}  // namespace
