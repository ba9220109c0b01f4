// One frame of a run: the touches of the frame, the board update and the
// recycling of played tiles, with 12 tiles on the board. Target: under 20 us.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "audio/MidiPlayer.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/match/MatchVisit.h"
#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "gameplay/ports/RewardedVideo.h"
#include "gameplay/run/LocalPlayer.h"
#include "simulation/Simulation.h"
#include "simulation/SyntheticSong.h"

namespace {

using namespace vandor;
using keyfall::simulation::TouchRecording;

constexpr std::uint32_t kSeed = 5;

// A run in progress on the game screen, fed the recorded touches of a perfect player
// frame by frame from the frame the screen has prepared it, as the simulator recorded them.
struct RunInProgress {
    RunInProgress(const keyfall::SongTileData& song, const TouchRecording& touches, bool piano)
        : cursor(touches) {
        host.Preferences().SetInt(keyfall::KeyfallGamePlay::kTimePlayInGameKey, 100);
        if (piano) {
            // Every tap then schedules its notes, as in the game.
            auto& midi = host.Context().Get<keyfall::MidiPlayer>();
            midi.Initialize();
            for (int i = 0; i < 600 && !midi.IsInitialized(); ++i) {
                host.Step();
            }
        }
        match = std::make_unique<keyfall::MatchVisit>(
            host.Context(),
            keyfall::MatchServices{
                {achievements, analytics, player, skins, config}, video, kSeed, {}},
            song);
        match->Open();
        for (int i = 0; i < 6000 && !match->IsReady(); ++i) {
            host.Step();
        }
    }
    bool Frame() {
        host.Input().Set(cursor.TouchesAt(frame++));
        host.Step();
        return match->IsReady() && match->Decision() == keyfall::MatchVisit::End::None;
    }

    backends::headless::HeadlessHost host;
    keyfall::NullAchievementLog achievements;
    keyfall::NullAnalyticsEvents analytics;
    keyfall::LocalPlayer player{host.Context()};
    keyfall::FixedSkinSelection skins;
    // The built-in defaults, as the figures have always been taken.
    const keyfall::GameConfigModel config;
    keyfall::NoRewardedVideo video;
    std::unique_ptr<keyfall::MatchVisit> match;
    TouchRecording::Cursor cursor;
    int frame = 0;
};

void BM_RunFrame(benchmark::State& state) {
    const bool piano = state.range(0) != 0;
    engine::Log::SetConsoleEnabled(false);
    const keyfall::SongTileData song = keyfall::simulation::SyntheticSong(3000, 150.0f);
    TouchRecording touches;
    {
        backends::headless::HeadlessHost host;
        keyfall::simulation::SimulationOptions options;
        options.seed = kSeed;
        options.minutesPlayed = 100;
        options.record = &touches;
        options.withPiano = piano;
        keyfall::simulation::RunSimulation(host, song, options);
    }
    auto run = std::make_unique<RunInProgress>(song, touches, piano);
    std::size_t tilesOnBoard = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        if (!run->Frame()) {
            state.PauseTiming();
            run = std::make_unique<RunInProgress>(song, touches, piano);
            state.ResumeTiming();
        }
        tilesOnBoard += run->match->Board().ListNoteActive().size();
        ++frames;
    }
    state.counters["tilesOnBoard"] =
        static_cast<double>(tilesOnBoard) / static_cast<double>(frames);
}
// Argument 1: the piano samples are loaded, so taps schedule their notes.
BENCHMARK(BM_RunFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
