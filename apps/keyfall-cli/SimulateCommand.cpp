// keyfall-cli simulate: one whole run of a song by a simulated player, without a window.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "FromStart.h"
#include "SongInput.h"
#include "authoring/PlayableSongFile.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "gameplay/rules/RunSpeed.h"
#include "gameplay/run/ReplayFile.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "loading/SongLimits.h"
#include "records/RecordJson.h"
#include "simulation/RunReport.h"
#include "simulation/Simulation.h"

namespace vandor::cli {

namespace {

namespace sim = keyfall::simulation;

// Plays one run of a song without a window and reports it as text or JSON, with an optional replay
// file and judgement list. RunSimulate works on its own copy of the options: a replay is first
// folded into them by AdoptReplay, then the song comes from a bundle, a song file or the host's
// packaged data, and RunSimulation plays it. With --from-start it hands the shared settings to
// RunFromStart instead and does nothing else. The host is built after the replay is read, because
// the replay sets its frame rate and screen size, and before the song is loaded, because packaged
// songs come from its resources.
struct SimulateOptions {
    std::string songPath;
    int tickPerTile = 0;
    std::string bundlePath;
    std::string bot = "perfect";
    std::uint32_t seed = 1;
    float fps = 60.0f;
    bool listen = false;
    std::string configPath;
    bool json = false;
    bool continues = false;
    int minutesPlayed = 0;
    float maxSeconds = 3600.0f;
    float maxBpm = 0.0f;
    bool verbose = false;
    std::string recordPath;
    std::string replayPath;
    bool fromStart = false;
    FromStartOptions wholeGame;
    std::string judgementsPath;
};

constexpr std::string_view kCommand = "simulate";

// Binds the command's name and makes a file problem the default exit code; wrong usage passes
// kExitUsage. Since it never returns, callers may dereference an optional right after their check.
[[noreturn]] void Fail(const std::string& message, int code = kExitFileProblem) {
    // The cli:: prefix is needed: a qualified lookup finds the shared function declared in
    // vandor::cli itself, while a plain Fail would find this wrapper, which hides it.
    cli::Fail(kCommand, message, code);
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    return ReadInput(kCommand, path);
}

// A bundle path wins over a song path, though RunSimulate refuses to start with both. The ticks
// per tile and the top tempo are used for a song file only; a bundle is played with what it holds.
// Either way a song that cannot be used ends the command here.
keyfall::SongTileData LoadSong(const SimulateOptions& options) {
    if (!options.bundlePath.empty()) {
        const auto bytes = ReadFile(options.bundlePath);
        std::string error;
        auto bundle = keyfall::ReadRecord<keyfall::SongTileData>(
            keyfall::SaveBinarySongDataSystem::FromAscii(bytes), &error);
        if (!bundle) {
            Fail(options.bundlePath + " is not a tile bundle: " + error);
        }
        // The bundle did not pass through ConvertSong, so its limits are checked here before it
        // reaches the board. An empty text means that it passed.
        if (const std::string why = keyfall::CheckBundleLimits(*bundle); !why.empty()) {
            Fail(options.bundlePath + " is not a playable song: " + why);
        }
        // The optional's content is not a local variable by name, so without std::move the whole
        // bundle would be copied.
        return std::move(*bundle);
    }
    const auto bytes = ReadSongInput(kCommand, options.songPath);
    // An imported MIDI file comes back with new bytes and its own ticks per tile, so everything
    // below reads playable and no longer bytes or the option. The choice text tells the user what
    // was picked; it is empty when there is nothing to tell.
    const keyfall::authoring::PlayableSongFile playable =
        MakePlayableSong(kCommand, options.songPath, bytes, options.tickPerTile);
    if (!playable.choice.empty()) {
        Say(kCommand, playable.choice);
    }
    keyfall::SongFileSettings song;
    song.name = std::filesystem::path(options.songPath).stem().string();
    song.tickPerTile = playable.tickPerTile;
    song.maxBPM = options.maxBpm;
    return ConvertSong(kCommand, options.songPath, playable.bytes, song).bundle;
}

// Plays a replay file: its song (unless the command line names one), its
// configuration and its settings.
keyfall::Replay AdoptReplay(SimulateOptions& options) {
    std::string error;
    auto replay = keyfall::LoadReplayFile(options.replayPath, &error);
    if (!replay) {
        Fail(error);
    }
    const keyfall::ReplaySong& song = replay->song;
    // A song named on the command line replaces the replay's, and RunSimulate then checks that it
    // fits. If neither branch sets a path, both stay empty, which is how RunSimulate recognises a
    // packaged song.
    if (options.songPath.empty() && options.bundlePath.empty()) {
        if (song.source == keyfall::ReplaySong::Source::SongFile) {
            options.songPath = song.path;
            // The tile length and top tempo are taken over only together with the path. With a
            // song from the command line, the command line's own values stay in force.
            options.tickPerTile = song.tickPerTile;
            options.maxBpm = song.maxBpm;
        } else if (song.source == keyfall::ReplaySong::Source::Bundle) {
            options.bundlePath = song.path;
        }
    }
    // Like the song, a configuration given on the command line goes before the one named in the
    // replay.
    if (options.configPath.empty()) {
        options.configPath = replay->settings.config;
    }
    // Just a label for the report; with a replay, RunSimulate does not parse it as a bot name.
    options.bot = "replay";
    // Seed, frame rate and listen mode are overwritten even if the user gave them, so the host and
    // the printed header match the recorded run.
    options.seed = replay->seed;
    options.fps = replay->settings.fps;
    options.listen = replay->settings.listen;
    return std::move(*replay);
}

// Looks the song up by its id in the host's resources, which is why the host must be built first.
// Only a replay leads here, hence the wording of the error.
keyfall::SongTileData LoadPackaged(const std::string& id, backends::headless::HeadlessHost& host) {
    auto bundle = keyfall::SaveBinarySongDataSystem::LoadTileDataFromResource(host.Resources(), id);
    if (!bundle) {
        Fail("the replay's song \"" + id + "\" is not among the packaged songs");
    }
    return std::move(*bundle);
}

// Where the recorded run's song and configuration came from, so the replay finds them again.
void NameSources(const SimulateOptions& options, keyfall::Replay& replay) {
    const auto absolute = [](const std::string& path) {
        // An empty path has to stay empty, because AdoptReplay and LoadSong read it as "not
        // given". Others are made absolute so that a replay also works from another folder:
        // "ode.mid" recorded in /songs is stored as "/songs/ode.mid".
        return path.empty() ? path : std::filesystem::absolute(path).string();
    };
    // Tests the bundle first, in the same order as LoadSong. With neither path set, the song's
    // source is left alone and RunSimulate marks it as packaged.
    if (!options.bundlePath.empty()) {
        replay.song.source = keyfall::ReplaySong::Source::Bundle;
        replay.song.path = absolute(options.bundlePath);
    } else if (!options.songPath.empty()) {
        replay.song.source = keyfall::ReplaySong::Source::SongFile;
        replay.song.path = absolute(options.songPath);
    }
    replay.settings.config = absolute(options.configPath);
}

void Print(const SimulateOptions& options, const keyfall::SongTileData& bundle,
           const sim::SimulationResult& result) {
    // In JSON mode this object is the whole report, so a script can parse it; the early return
    // keeps the text lines out.
    if (options.json) {
        std::cout << sim::RunReportJson(result) << "\n";
        return;
    }
    // A bundle may come without its song data; the header then starts with an empty name.
    const std::string name = bundle.songDataModel ? bundle.songDataModel->name : std::string{};
    std::cout << fmt::format("{} ({} tiles), {} bot, seed {}, {} fps{}\n", name,
                             bundle.titledata.size(), options.bot, options.seed, options.fps,
                             options.listen ? ", listen mode" : "");
    // The time limit is tested first, so a run that was stopped reads "gave up" and not "game
    // over".
    std::cout << fmt::format("  result:         {}\n", result.timedOut ? "gave up (time limit)"
                                                       : result.won    ? "win"
                                                                       : "game over");
    std::cout << fmt::format("  score:          {}\n", result.score);
    std::cout << fmt::format("  stars:          {}\n", result.stars);
    std::cout << fmt::format("  tiles played:   {}\n", result.tilesPlayed);
    std::cout << fmt::format("  continues used: {}\n", result.continuesUsed);
    std::cout << fmt::format("  run time:       {:.2f} s of game time\n", result.seconds);
    std::cout << fmt::format("  final speed:    {:.3f} world units/s\n", result.finalSpeed);
}

// These words are part of the judgement file's format. Changing one would make equal runs differ
// when files from two builds are compared.
const char* KindName(keyfall::Judgement::Kind kind) {
    switch (kind) {
        case keyfall::Judgement::Kind::Played:
            return "played";
        case keyfall::Judgement::Kind::WrongTap:
            return "wrongtap";
        case keyfall::Judgement::Kind::Missed:
            return "missed";
        // Shares the return below with values outside the enumeration. There is no default label,
        // so a compiler can warn when a new kind is missing here.
        case keyfall::Judgement::Kind::Nothing:
            break;
    }
    return "nothing";
}

// One line per judgement: two builds of the game compare their runs line by line.
void WriteJudgements(const std::string& path, const sim::SimulationResult& result) {
    PrepareOutput(kCommand, path);
    // Binary mode keeps each line end a single '\n' on every platform, so files from different
    // systems can be compared byte by byte. An older file is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& entry : result.judgements) {
        // A tile 7 played in column 2 at frame 120 gives the line "120 played 7 2".
        out << entry.frame << ' ' << KindName(entry.kind) << ' ' << entry.tile << ' '
            << entry.column << '\n';
    }
    // One check covers the whole write: a failed open or an earlier failed write leaves the stream
    // in error, and the flush brings out failures still held back by buffering.
    if (!out.flush()) {
        Fail("cannot write " + path);
    }
}

// Takes the options by value because AdoptReplay and the from-start branch write into them; the
// object bound to the parser stays as the user filled it.
void RunSimulate(SimulateOptions options) {
    if (options.fromStart) {
        FromStartOptions& game = options.wholeGame;
        // Only the settings that both modes share are copied. The options of its own were bound
        // straight to wholeGame, and the bot's name goes over as text, not yet checked here.
        game.bot = options.bot;
        game.seed = options.seed;
        game.fps = options.fps;
        game.maxSeconds = options.maxSeconds;
        game.json = options.json;
        game.verbose = options.verbose;
        RunFromStart(game);
        return;
    }
    std::optional<keyfall::Replay> replay;
    if (!options.replayPath.empty()) {
        replay = AdoptReplay(options);
    }
    // Has to come after AdoptReplay, which fills in the paths. A replay that still has neither
    // names its song by id.
    const bool packaged = replay && options.songPath.empty() && options.bundlePath.empty();
    if (!packaged && options.songPath.empty() && options.bundlePath.empty()) {
        Fail("no song given: a song file with --tick-per-tile, or --bundle FILE", kExitUsage);
    }
    if (!options.songPath.empty() && !options.bundlePath.empty()) {
        Fail("give a song file or --bundle, not both", kExitUsage);
    }
    // A replay gets Perfect only to pass the check below; its real run settings come from
    // ReplayOptions.
    const auto bot = replay ? std::optional<sim::BotKind>(sim::BotKind::Perfect)
                            : sim::ParseBotKind(options.bot);
    if (!bot) {
        Fail(sim::UnknownBotMessage(options.bot), kExitUsage);
    }
    // With --json the log stays off the console even if --verbose is given.
    engine::Log::SetConsoleEnabled(options.verbose && !options.json);
    backends::headless::HeadlessHost::Options hostOptions;
    hostOptions.fps = options.fps;
    if (replay) {
        // A replay runs on the screen size stored with it; other runs keep the host's default.
        hostOptions.screenWidth = replay->settings.screenWidth;
        hostOptions.screenHeight = replay->settings.screenHeight;
    }
    backends::headless::HeadlessHost host(hostOptions);
    const keyfall::SongTileData bundle =
        packaged ? LoadPackaged(replay->song.id, host) : LoadSong(options);
    if (replay) {
        // Done before the run, because the song may have been swapped on the command line or
        // changed on disk since the recording. The reason returned goes into the message.
        if (const auto why = keyfall::ReplayMismatch(*replay, bundle)) {
            Fail("cannot play " + options.replayPath + ": " + *why);
        }
    }

    sim::SimulationOptions run;
    if (replay) {
        // Assigns the whole structure, so anything set on run earlier would be lost. That is why
        // configuration, time limit and recording are set after this branch, for both kinds of
        // run. The command line's --continues and --minutes-played do not reach a replay.
        run = sim::ReplayOptions(*replay);
    } else {
        run.bot = *bot;
        run.seed = options.seed;
        run.fps = options.fps;
        run.listen = options.listen;
        run.useContinues = options.continues;
        run.minutesPlayed = options.minutesPlayed;
    }
    run.config = LoadConfig(kCommand, options.configPath, host.Resources());
    run.maxSeconds = options.maxSeconds;
    // The simulation writes through a pointer to this object, so it has to outlive RunSimulation
    // and is declared out here and not inside the if.
    keyfall::Replay written;
    if (!options.recordPath.empty()) {
        // Preparing the target first makes a bad path fail at once and not after a long run.
        PrepareOutput(kCommand, options.recordPath);
        run.writeReplay = &written;
    }
    const sim::SimulationResult result = sim::RunSimulation(host, bundle, run);
    // An error means the song could not be played. A lost or timed-out run is a normal result and
    // goes on to the files and the report.
    if (!result.error.empty()) {
        Fail("the song cannot be played: " + result.error);
    }
    if (!options.recordPath.empty()) {
        // The simulation knows only the loaded bundle and not where it came from, so the sources
        // are added here, before saving.
        NameSources(options, written);
        if (packaged) {
            written.song.source = keyfall::ReplaySong::Source::Packaged;
        }
        std::string error;
        if (!keyfall::SaveReplayFile(options.recordPath, written, &error)) {
            Fail(error);
        }
    }
    if (!options.judgementsPath.empty()) {
        WriteJudgements(options.judgementsPath, result);
    }
    // Comes last, so a report is printed only when the requested files were written. After
    // AdoptReplay the options hold the replay's values, and the header shows those.
    Print(options, bundle, result);
}

// The whole game from its start takes the packaged songs and the player's own progress,
// so the options of a single run on a song file have no place beside it.
void AddFromStartOptions(CLI::App& command, SimulateOptions& options) {
    FromStartOptions& game = options.wholeGame;
    CLI::Option* fromStart = command.add_flag(
        "--from-start", options.fromStart,
        "play the whole game headless on the packaged data: the startup, the home screen, the "
        "song's row, the run with the bot, the continue popup and the result screen; prints "
        "the screens that opened, each run, the songs unlocked, the player's diamonds, "
        "lives and total stars, and the analytics events sent (--json: screens, runs, "
        "unlocked, diamonds, lives, totalStars, analytics)");
    // Makes the parser refuse such an option when --from-start is missing, so it is not silently
    // ignored.
    const auto onlyFromStart = [fromStart](CLI::Option* option) { option->needs(fromStart); };
    onlyFromStart(command.add_option(
        "--song", game.song,
        "with --from-start: the storeID of the home screen row to play (default: the first "
        "opened song); an unknown or locked song ends the command with status 2"));
    // The parser accepts just these three words, so a misspelt answer ends the command before any
    // game starts.
    onlyFromStart(
        command
            .add_option("--continue", game.continueAnswer,
                        "with --from-start: the answer to the continue popup: diamonds (pay "
                        "while they last), video (watched to its end) or never (let it time "
                        "out; the default)")
            ->check(CLI::IsMember({"diamonds", "video", "never"})));
    onlyFromStart(command
                      .add_option("--runs", game.runs,
                                  "with --from-start: runs to play (default 1); after a won "
                                  "run the result screen's next song is played when the "
                                  "player can start it there (it is never bought), after a "
                                  "lost run or a suggestion still to buy the replay button "
                                  "plays the same song again")
                      ->check(PositiveWholeNumber()));
    onlyFromStart(command.add_option(
        "--data", game.dataDirectory,
        "with --from-start: the player's folder, made when missing, so a later command with "
        "the same folder continues the same player (default: a fresh temporary folder)"));
    // get_option throws for a name not yet registered, so this loop works only after
    // AddSimulateCommand has added these options. "song" without dashes is the positional
    // argument. A new option for single runs belongs in this list too.
    for (const char* name :
         {"song", "--bundle", "--tick-per-tile", "--listen", "--config", "--continues",
          "--minutes-played", "--max-bpm", "--record", "--replay"}) {
        fromStart->excludes(command.get_option(name));
    }
}

}  // namespace

void AddSimulateCommand(CLI::App& app) {
    // The options are bound by reference and read after this function has returned, so they live
    // in shared storage that the callback holds.
    auto options = std::make_shared<SimulateOptions>();
    CLI::App* command = app.add_subcommand(
        "simulate",
        "Play one whole run of a song with a simulated player (perfect, random or sloppy) on the "
        "real board, without a window, and print how it went.");
    AddSongFileArgument(*command, options->songPath);
    command
        ->add_option("--tick-per-tile", options->tickPerTile,
                     "MIDI ticks of one normal tile of a two-track song file (default: a quarter "
                     "note; any other MIDI file is imported and gets its own)")
        ->check(PositiveWholeNumber());
    command->add_option("--bundle", options->bundlePath,
                        "a packaged tile bundle (JSON) instead of a song file");
    // The parser takes any text here; for a run on a song, ParseBotKind decides in RunSimulate,
    // which answers an unknown name with the usage exit code.
    command->add_option("--bot", options->bot, "perfect, random or sloppy (default perfect)");
    command->add_option("--seed", options->seed,
                        "seed of the bot and of the board's random choices (default 1)");
    command
        ->add_option("--fps", options->fps, "frames per second of the simulated clock (default 60)")
        ->check(CLI::Range(1.0f, 1000.0f));
    command->add_flag("--listen", options->listen,
                      "listen mode: the song plays itself and scores nothing");
    command->add_option("--config", options->configPath,
                        "a configuration document (default: the packaged one)");
    command->add_flag("--json", options->json,
                      "print one JSON object: score, stars, tilesPlayed, continuesUsed, result, "
                      "seconds, finalSpeed");
    command->add_flag(
        "--continues", options->continues,
        "take every continue the configuration allows instead of ending at the first game over");
    command->add_option(
        "--minutes-played", options->minutesPlayed,
        "minutes the player has played before; under 10 slows songs down (default 0)");
    // The help text is built from kTopSpeedFactor, so it follows the constant that it describes.
    command
        ->add_option("--max-bpm", options->maxBpm,
                     fmt::format("with a song file: the song's top tempo, which caps the "
                                 "speed-ups (default: its own tempo times {}, as in the game)",
                                 keyfall::kTopSpeedFactor))
        ->check(PositiveNumber());
    // Counts the game's simulated time and not the time the command takes, so the same run stops
    // at the same point on a slow machine.
    command
        ->add_option("--max-seconds", options->maxSeconds,
                     "give up after this much game time (default 3600)")
        ->check(PositiveNumber());
    command->add_option("--record", options->recordPath,
                        "write the run's replay (song, seed, settings, every touch) to this file");
    command->add_option("--replay", options->replayPath,
                        "play a replay file again instead of a simulated player; the song and the "
                        "settings come from the file");
    command->add_option("--judgements", options->judgementsPath,
                        "write every judgement of the run to this file, one line each: frame, "
                        "kind (played, wrongtap, missed), tile, column");
    command->add_flag("-v,--verbose", options->verbose,
                      "show the game's log lines on standard error");
    // Must stay after the options above, because it looks several of them up by name.
    AddFromStartOptions(*command, *options);
    command->callback([options] { RunSimulate(*options); });
}

}  // namespace vandor::cli
