#include "simulation/Simulation.h"

#include <optional>

#include "audio/MidiPlayer.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/run/RunSession.h"

namespace vandor::keyfall::simulation {

namespace {

// Sample loading spreads over frames; a host without samples still finishes.
void LoadPiano(backends::headless::HeadlessHost& host) {
    auto& piano = host.Context().Get<MidiPlayer>();
    piano.Initialize();
    for (int frame = 0; frame < 600 && !piano.IsInitialized(); ++frame) {
        host.Step();
    }
}

}  // namespace

SimulationResult RunSimulation(backends::headless::HeadlessHost& host, const SongTileData& bundle,
                               const SimulationOptions& options) {
    SimulationResult result;
    if (options.fps > 0.0f) {
        host.Clock().SetFrameSeconds(1.0f / options.fps);
    }
    host.Preferences().SetInt(KeyfallGamePlay::kTimePlayInGameKey, options.minutesPlayed);
    if (options.withPiano) {
        LoadPiano(host);
    }

    RecordingAchievementLog achievements;
    RecordingAnalyticsEvents analytics;
    FixedHighScores highScores;
    FixedSkinSelection skins;
    RunSession session(host.Context(), {achievements, analytics, highScores, skins, options.config},
                       options.seed);
    if (!session.LoadBundle(bundle, &result.error)) {
        return result;
    }
    session.SetContinuesOffered(options.useContinues);
    if (options.listen) {
        session.StartListenRun();
    } else {
        session.StartRun();
    }

    Bot bot(options.bot, options.seed);
    std::optional<TouchRecording::Cursor> replay;
    if (options.replay != nullptr) {
        replay.emplace(*options.replay);
    }
    const float startedAt = host.Clock().Time();
    for (int frame = 0;; ++frame) {
        const RunOutcome outcome = session.Outcome();
        if (outcome == RunOutcome::Won || outcome == RunOutcome::GameOver) {
            break;
        }
        if (outcome == RunOutcome::ContinueOffered && !session.Continue()) {
            session.EndRun();
            break;
        }
        if (host.Clock().Time() - startedAt >= options.maxSeconds) {
            result.timedOut = true;
            break;
        }
        std::vector<platform::Touch> touches =
            replay ? replay->TouchesAt(frame)
                   : (options.listen ? std::vector<platform::Touch>{}
                                     : bot.NextTouches(session.Board()));
        if (options.record != nullptr) {
            options.record->Add(frame, touches);
        }
        host.Input().Set(std::move(touches));
        host.Step();
        result.frames = frame + 1;
    }
    host.Input().Clear();

    const RunResult run = session.Result();
    result.score = run.score;
    result.stars = run.stars;
    result.tilesPlayed = run.tilesPlayed;
    result.continuesUsed = run.continuesUsed;
    result.seconds = run.seconds;
    result.finalSpeed = run.finalSpeed;
    result.won = run.outcome == RunOutcome::Won;
    return result;
}

}  // namespace vandor::keyfall::simulation
