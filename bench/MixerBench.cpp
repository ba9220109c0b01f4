// One device buffer (256 frames) mixed with 5 sounding voices: the work of one
// audio callback. Target: under 20 us in the release build.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/audio/Mixer.h"

namespace {

using vandor::engine::audio::kChannels;
using vandor::engine::audio::Mixer;
using vandor::engine::audio::Sample;

// Two seconds of noise at `level`, so reads are not all cache hits on one line.
Sample Noise(float level, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-level, level);
    Sample sample;
    sample.data.resize(2 * 48000 * kChannels);
    for (auto& v : sample.data) {
        v = static_cast<std::int16_t>(value(random) * 32767.0f);
    }
    return sample;
}

void MixBuffers(benchmark::State& state, int voices, float level, float rate) {
    std::vector<Sample> samples;
    for (int i = 0; i < voices; ++i) {
        samples.push_back(Noise(level, static_cast<unsigned>(i + 1)));
    }
    Mixer mixer;
    for (int i = 0; i < voices; ++i) {
        // Looping for ever keeps every voice busy however many buffers run.
        mixer.Play(i, samples[static_cast<std::size_t>(i)], 0.8f, 0.8f, rate, -1);
    }
    std::vector<float> out(256 * kChannels);
    for (auto _ : state) {
        mixer.Render(out.data(), 256);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["voices"] = mixer.ActiveVoices();
    state.SetItemsProcessed(state.iterations() * 256);
}

void BM_Mix256Frames5Voices(benchmark::State& state) {
    MixBuffers(state, 5, 0.1f, 1.0f);
}
// Five loud voices: the limiter bends every frame.
void BM_Mix256Frames5VoicesLimiting(benchmark::State& state) {
    MixBuffers(state, 5, 0.9f, 1.0f);
}
// Off the sample grid: the interpolating path.
void BM_Mix256Frames5VoicesRate1_5(benchmark::State& state) {
    MixBuffers(state, 5, 0.1f, 1.5f);
}
void BM_Mix256Frames16Voices(benchmark::State& state) {
    MixBuffers(state, 16, 0.1f, 1.0f);
}

}  // namespace

BENCHMARK(BM_Mix256Frames5Voices);
BENCHMARK(BM_Mix256Frames5VoicesLimiting);
BENCHMARK(BM_Mix256Frames5VoicesRate1_5);
BENCHMARK(BM_Mix256Frames16Voices);
