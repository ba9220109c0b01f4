#include "simulation/Simulation.h"

#include <optional>

#include "audio/MidiPlayer.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "gameplay/run/LocalPlayer.h"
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

// Feeds a replay to the board: before each step, the touches and pauses of the
// frame the board reads next, the touches back in screen pixels.
class ReplayFeed {
  public:
    explicit ReplayFeed(const Replay& replay) : replay_(replay) {}

    std::vector<platform::Touch> Next(RunSession& session) {
        InGameUIController& board = session.Board();
        const int frame = board.Frame() + 1;
        const auto& pauses = replay_.pauses;
        for (; pause_ < pauses.size() && pauses[pause_].frame <= frame; ++pause_) {
            session.Gameplay().OnApplicationPause(pauses[pause_].paused);
        }
        std::vector<platform::Touch> touches;
        const auto& recorded = replay_.touches;
        for (; touch_ < recorded.size() && recorded[touch_].frame <= frame; ++touch_) {
            const ReplayTouch& touch = recorded[touch_];
            if (touch.frame == frame) {
                const engine::Vec2 pixel = board.BoardToScreen(touch.board);
                touches.push_back({touch.finger, touch.phase, pixel.x, pixel.y});
            }
        }
        return touches;
    }

  private:
    const Replay& replay_;
    std::size_t pause_ = 0;
    std::size_t touch_ = 0;
};

void WriteReplay(backends::headless::HeadlessHost& host, const SongTileData& bundle,
                 const SimulationOptions& options, RunSession& session, Replay& out) {
    out.song = DescribeSong(bundle);
    out.seed = options.seed;
    out.runSeed = options.runSeed;
    out.settings.fps = options.fps;
    out.settings.screenWidth = host.Screen().Width();
    out.settings.screenHeight = host.Screen().Height();
    out.settings.listen = options.listen;
    out.settings.continues = options.useContinues;
    out.settings.minutesPlayed = options.minutesPlayed;
    out.settings.skin = options.skin;
    out.touches = session.Board().TouchesRead();
    out.pauses =
        options.playReplay != nullptr ? options.playReplay->pauses : std::vector<ReplayPause>{};
}

}  // namespace

SimulationOptions ReplayOptions(const Replay& replay) {
    SimulationOptions options;
    options.seed = replay.seed;
    options.runSeed = replay.runSeed;
    options.fps = replay.settings.fps;
    options.listen = replay.settings.listen;
    options.useContinues = replay.settings.continues;
    options.minutesPlayed = replay.settings.minutesPlayed;
    options.skin = replay.settings.skin;
    options.playReplay = &replay;
    return options;
}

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

    NullAchievementLog achievements;
    NullAnalyticsEvents analytics;
    // The best scores are the host's player's, kept in its data folder.
    LocalPlayer player(host.Context());
    FixedSkinSelection skins(options.skin, options.skin);
    RunSession session(host.Context(), {achievements, analytics, player, skins, options.config},
                       options.seed);
    if (!session.LoadBundle(bundle, &result.error)) {
        return result;
    }
    session.SetContinuesOffered(options.useContinues);
    if (options.runSeed) {
        session.Gameplay().ReseedRandom(*options.runSeed);
    }
    session.Board().KeepTouchesRead(options.writeReplay != nullptr);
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
    std::optional<ReplayFeed> feed;
    if (options.playReplay != nullptr) {
        feed.emplace(*options.playReplay);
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
        std::vector<platform::Touch> touches;
        if (feed) {
            touches = feed->Next(session);
        } else if (replay) {
            touches = replay->TouchesAt(frame);
        } else if (!options.listen) {
            touches = bot.NextTouches(session.Board());
        }
        if (options.record != nullptr) {
            options.record->Add(frame, touches);
        }
        host.Input().Set(std::move(touches));
        host.Step();
        result.frames = frame + 1;
    }
    host.Input().Clear();
    if (options.writeReplay != nullptr) {
        WriteReplay(host, bundle, options, session, *options.writeReplay);
    }
    result.judgements = session.Board().Judgements().Entries();

    const RunResult run = session.Result();
    result.score = run.score;
    result.stars = run.stars;
    result.tilesPlayed = run.tilesPlayed;
    result.continuesUsed = run.continuesUsed;
    result.seconds = run.seconds;
    result.finalSpeed = run.finalSpeed;
    result.won = run.outcome == RunOutcome::Won;
    if (!options.listen && !result.timedOut) {
        result.newBest =
            player.RecordRun(bundle.songDataModel ? bundle.songDataModel->storeID : std::string{},
                             run.score, run.stars);
    }
    return result;
}

}  // namespace vandor::keyfall::simulation
