// Tap to sound inside the game, on simulated time with the real pieces (the frame
// scheduler, MidiPlayer, AudioManager, the pool bridge, MixerSoundOutput and the
// Mixer), fed by a simulated sound card whose clock is unrelated to the logic
// frames'. Each tap comes at a random moment; measured from the touch to the note's
// first sample leaving the mixer. The same measurement as `keyfall-cli latency`.
//
// Arguments: logic frames per second, frames of one sound buffer. 60/256 is the
// loop that ran logic once per display frame; 1000/128 the game's default now.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "simulation/TapLatency.h"

namespace {

using namespace vandor;

void BM_TapToFirstSample(benchmark::State& state) {
    keyfall::TapLatencyOptions options;
    options.logicHz = static_cast<int>(state.range(0));
    options.bufferFrames = static_cast<int>(state.range(1));
    options.taps = 2000;
    std::optional<keyfall::TapLatencyFigures> figures;
    std::string error;
    for (auto _ : state) {
        figures = keyfall::MeasureTapLatency(options, &error);
    }
    if (!figures) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto total = keyfall::Summarize(figures->total);
    const auto input = keyfall::Summarize(figures->inputWait);
    const auto frame = keyfall::Summarize(figures->frameWait);
    const auto handOver = keyfall::Summarize(figures->handOver);
    state.counters["taps"] = static_cast<double>(figures->total.size());
    state.counters["total_min_ms"] = total.minMs;
    state.counters["total_mean_ms"] = total.meanMs;
    state.counters["total_max_ms"] = total.maxMs;
    state.counters["input_wait_max_ms"] = input.maxMs;
    state.counters["frame_wait_max_ms"] = frame.maxMs;
    state.counters["handover_mean_ms"] = handOver.meanMs;
    state.counters["handover_max_ms"] = handOver.maxMs;
}

}  // namespace

BENCHMARK(BM_TapToFirstSample)
    ->ArgNames({"logic_hz", "buffer"})
    ->Args({60, 256})
    ->Args({1000, 256})
    ->Args({1000, 128})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
