// A whole perfect run of a 1,000-tile song at 60 fps on the headless backend.
// Target: under 0.5 s of CPU.

#include <benchmark/benchmark.h>

#include <memory>

#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "simulation/Simulation.h"
#include "simulation/SyntheticSong.h"

namespace {

using namespace vandor;

void BM_PerfectRun1000Tiles(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const keyfall::SongTileData song = keyfall::simulation::SyntheticSong(1000, 120.0f);
    keyfall::simulation::SimulationOptions options;
    options.minutesPlayed = 100;
    keyfall::simulation::SimulationResult result;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a new host, built while timing is paused, so only RunSimulation is
        // measured and no run inherits state from the previous host.
        auto host = std::make_unique<backends::headless::HeadlessHost>();
        state.ResumeTiming();
        result = keyfall::simulation::RunSimulation(*host, song, options);
        state.PauseTiming();
        // Destroying the host here keeps its teardown untimed; left to the end of the scope, it
        // would run after ResumeTiming and be counted.
        host.reset();
        state.ResumeTiming();
    }
    // Only the last iteration's result is checked and reported, since each run overwrites it.
    if (!result.won || result.stars != 5) {
        state.SkipWithError("the perfect run did not win with five stars");
    }
    state.counters["frames"] = result.frames;
    state.counters["gameSeconds"] = result.seconds;
    state.counters["tilesPlayed"] = result.tilesPlayed;
}
// Process CPU time includes work on other threads, not just the benchmark's own.
BENCHMARK(BM_PerfectRun1000Tiles)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(5);

}  // namespace
