// Process start to the home screen on the headless backend at 60 fps, with an
// advertising service ready at once: the whole game assembled, the splash, the
// eight loading steps on the packaged data, the home screen. Target: the game
// time is the startup's own pauses and polls (about 1.5 s, under 2 s); the CPU
// time is what the benchmark reports.

#include <benchmark/benchmark.h>

#include <memory>

#include "backends/headless/HeadlessHost.h"
#include "core/startup/KeyfallGame.h"
#include "engine/core/Log.h"
#include "engine/screens/ScreenStack.h"

namespace {

using namespace vandor;

constexpr float kGameTimeLimit = 2.0f;

void BM_StartupToHomeScreen(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    float gameSeconds = 0.0f;
    int frames = 0;
    bool home = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<backends::headless::HeadlessHost>();
        state.ResumeTiming();
        {
            keyfall::KeyfallGame game(host->Context());
            const float start = host->Clock().Time();
            game.LoadFirstScene();
            frames = 0;
            while (!game.HasEntered() && host->Clock().Time() - start < 30.0f) {
                host->Step();
                ++frames;
            }
            gameSeconds = host->Clock().Time() - start;
            home = host->Context().Get<engine::ScreenStack>().CurrentScreen() == "HomeUI";
            state.PauseTiming();
        }
        host.reset();
        state.ResumeTiming();
    }
    if (!home) {
        state.SkipWithError("the startup did not reach the home screen");
    } else if (gameSeconds > kGameTimeLimit) {
        state.SkipWithError("the startup took longer than its own pauses");
    }
    state.counters["frames"] = frames;
    state.counters["gameSeconds"] = gameSeconds;
}
BENCHMARK(BM_StartupToHomeScreen)->Unit(benchmark::kMillisecond);

}  // namespace
