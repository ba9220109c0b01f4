/*
 * Plays one match to its end on a headless host, stepping it frame by frame, and collects the
 * figures of the run. RunSimulation rejects an unplayable bundle first, then sets up clock,
 * preferences and configuration, opens the match and steps until it is ready. The main loop then
 * asks the match for its decision, picks one source of touches, hands them to the input and steps
 * the host. The touches can be recorded, or the run written as a replay, which ReplayOptions turns
 * back into options for a later call.
 */
#include "simulation/Simulation.h"

#include <optional>

#include "audio/MidiPlayer.h"
#include "engine/core/Log.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/match/MatchVisit.h"
#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "gameplay/ports/RewardedVideo.h"
#include "gameplay/ports/SkinSelection.h"
#include "gameplay/rules/SongPlayability.h"
#include "gameplay/run/Counter.h"
#include "gameplay/run/LocalPlayer.h"
#include "simulation/EarnedVideo.h"

namespace vandor::keyfall::simulation {

namespace {

// The screen's waits take about 0.4 s; a run not prepared in this many frames never will be.
constexpr int kMaxPreparationFrames = 6000;

// Sample loading spreads over frames; a host without samples still finishes.
void LoadPiano(backends::headless::HeadlessHost& host) {
    auto& piano = host.Context().Get<MidiPlayer>();
    piano.Initialize();
    // Stops after 600 steps even if the piano is still loading, so the run then starts without it.
    for (int frame = 0; frame < 600 && !piano.IsInitialized(); ++frame) {
        host.Step();
    }
}

// Feeds a replay to the board: before each step, the touches and pauses of the
// frame the board reads next, the touches back in screen pixels.
class ReplayFeed {
  public:
    explicit ReplayFeed(const Replay& replay) : replay_(replay) {}

    std::vector<platform::Touch> Next(KeyfallGamePlay& gameplay, InGameUIController& board) {
        // The board's counter still shows the last frame it handled, so the touches wanted now
        // belong to the number after it.
        const int frame = board.Frame() + 1;
        const auto& pauses = replay_.pauses;
        // An overdue pause is still delivered, in recorded order, because a missed pause or resume
        // would leave the game in the wrong state. With frame 10 next, an entry for frame 8 not
        // yet sent goes out now.
        for (; pause_ < pauses.size() && pauses[pause_].frame <= frame; ++pause_) {
            gameplay.OnApplicationPause(pauses[pause_].paused);
        }
        std::vector<platform::Touch> touches;
        const auto& recorded = replay_.touches;
        for (; touch_ < recorded.size() && recorded[touch_].frame <= frame; ++touch_) {
            const ReplayTouch& touch = recorded[touch_];
            // Unlike pauses, touches for a frame already passed are skipped: with frame 10 next,
            // one recorded for frame 8 is stepped over and not given late.
            if (touch.frame == frame) {
                // Replays keep positions in board space, while the input takes screen pixels, so
                // the conversion uses the board as it is laid out now.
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

// What the simulated match calls outside itself; it outlives the visit.
struct SimulatedServices {
    SimulatedServices(engine::GameContext& context, const GameConfigModel& configuration, int skin)
        : player(context), skins(skin, skin), config(configuration) {}

    MatchServices Services(std::uint32_t seed) {
        return {{achievements, analytics, player, skins, config}, video, seed, {}};
    }

    NullAchievementLog achievements;
    NullAnalyticsEvents analytics;
    LocalPlayer player;
    FixedSkinSelection skins;
    EarnedVideo video;
    // A reference, so the configuration given to the constructor must live as long as this object.
    const GameConfigModel& config;
};

void WriteReplay(backends::headless::HeadlessHost& host, const SongTileData& bundle,
                 const SimulationOptions& options, InGameUIController& board, Replay& out) {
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
    // The touches are those the board kept while reading, which is why RunSimulation turns that on
    // before the run starts. Pauses have no such log: they are copied from the replay being
    // played, and a run without one is written with none.
    out.touches = board.TouchesRead();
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
    // Keeps a pointer to the caller's replay, which must therefore stay alive until the run with
    // these options is over.
    options.playReplay = &replay;
    return options;
}

SimulationResult RunSimulation(backends::headless::HeadlessHost& host, const SongTileData& bundle,
                               const SimulationOptions& options) {
    SimulationResult result;
    if (auto problem = WhyBundleUnplayable(bundle); !problem.empty()) {
        engine::Log::Warning("Song cannot be played: {}", problem);
        result.error = problem;
        return result;
    }
    // A rate of zero or below leaves the host's clock as it was; 60 gives steps of 1/60 s.
    if (options.fps > 0.0f) {
        host.Clock().SetFrameSeconds(1.0f / options.fps);
    }
    host.Preferences().SetInt(KeyfallGamePlay::kTimePlayInGameKey, options.minutesPlayed);
    if (options.withPiano) {
        LoadPiano(host);
    }

    // A continue is offered only when the run takes them.
    GameConfigModel config = options.config;
    if (!options.useContinues) {
        config.maxContinuePerGame = 0;
    }
    SimulatedServices services(host.Context(), config, options.skin);
    MatchVisit match(host.Context(), services.Services(options.seed), bundle);
    match.Open();
    // The screen's own waits, then its hand-over of the tiles over three frames. The
    // board's random choices are seeded again once it is set up, before the run.
    bool reseeded = false;
    for (int frame = 0; frame < kMaxPreparationFrames && !match.IsReady(); ++frame) {
        host.Step();
        // The board is looked up in the context first, so the match is not asked for it before it
        // exists. The flag makes this block run once, since a second reseeding would restart the
        // random sequence.
        if (!reseeded && host.Context().Find<InGameUIController>() != nullptr &&
            match.Board().IsSetUp()) {
            if (options.runSeed) {
                match.Gameplay().ReseedRandom(*options.runSeed);
            }
            match.Board().KeepTouchesRead(options.writeReplay != nullptr);
            reseeded = true;
        }
    }
    if (!match.IsReady()) {
        result.error = "the game screen did not prepare the run";
        engine::Log::Warning("Song cannot be played: {}", result.error);
        return result;
    }
    KeyfallGamePlay& gameplay = match.Gameplay();
    InGameUIController& board = match.Board();
    if (options.listen) {
        board.PlayAutoGame();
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
    // The time limit counts from here, not from the start tap, so a run that is never started also
    // ends.
    const float preparedAt = host.Clock().Time();
    // Game time of the start tap and of the last end of the run (a game over or the win).
    std::optional<float> startedAt;
    float endedAt = 0.0f;
    MatchVisit::End end = MatchVisit::End::None;
    for (int frame = 0;; ++frame) {
        end = match.Decision();
        // After taking a continue the loop goes on to step the host; the two checks below use the
        // decision read before it was taken.
        if (end == MatchVisit::End::ContinueOffered) {
            // Offered only while the configuration allows one more.
            match.TakeContinue();
        }
        if (end == MatchVisit::End::Result || end == MatchVisit::End::Home) {
            break;
        }
        if (host.Clock().Time() - preparedAt >= options.maxSeconds) {
            result.timedOut = true;
            break;
        }
        std::vector<platform::Touch> touches;
        // A replay wins over a recording, and a recording over the bot. The replay goes by the
        // board's own frame count, the recording by this loop's index, which starts at 0 once the
        // match is ready.
        if (feed) {
            touches = feed->Next(gameplay, board);
        } else if (replay) {
            touches = replay->TouchesAt(frame);
        } else if (!options.listen) {
            touches = bot.NextTouches(board);
        }
        if (options.record != nullptr) {
            options.record->Add(frame, touches);
        }
        host.Input().Set(std::move(touches));
        host.Step();
        result.frames = frame + 1;
        const GameState state = gameplay.CurrentGameStage();
        if (!startedAt && (state == GameState::Playing || state == GameState::AutoPlay)) {
            startedAt = host.Clock().Time();
        }
        // Overwritten at every end, including a game over that is then continued, so the last
        // value is the moment the run really finished.
        if (match.Decision() != MatchVisit::End::None) {
            endedAt = host.Clock().Time();
        }
    }
    host.Input().Clear();
    if (options.writeReplay != nullptr) {
        WriteReplay(host, bundle, options, board, *options.writeReplay);
    }
    result.judgements = board.Judgements().Entries();

    auto& counter = host.Context().Get<Counter>();
    result.score = counter.GetQuantity(Counter::KeyScore);
    result.stars = counter.GetQuantity(Counter::KeyStar);
    result.tilesPlayed = gameplay.State().numTileConsumed;
    result.continuesUsed = gameplay.State().numContinue;
    result.finalSpeed = gameplay.State().currentRunSpeed;
    // Speeds are in board units a second, so dividing by the tile length gives tiles a second: 12
    // units a second with tiles 3 long is 4. A length of zero leaves both figures at 0.
    if (const float tile = gameplay.State().tileLengthInUnit; tile > 0.0f) {
        result.startTilesPerSecond = gameplay.State().baseRunSpeed / tile;
        result.finalTilesPerSecond = gameplay.State().currentRunSpeed / tile;
    }
    // The decision alone does not tell a win from a loss, so the game stage must confirm it.
    result.won =
        end == MatchVisit::End::Result && gameplay.CurrentGameStage() == GameState::WinGame;
    if (startedAt) {
        // A run that timed out has no final end, so the current time stands in for it; without a
        // start tap the length stays 0.
        result.seconds = (result.timedOut ? host.Clock().Time() : endedAt) - *startedAt;
    }
    // A listened or abandoned run must not count as the player's best, so it is not recorded and
    // newBest stays false.
    if (!options.listen && !result.timedOut) {
        result.newBest = services.player.RecordRun(
            bundle.songDataModel ? bundle.songDataModel->storeID : std::string{}, result.score,
            result.stars);
    }
    return result;
}

}  // namespace vandor::keyfall::simulation
