// keyfall-cli simulate: one whole run of a song by a simulated player, without a window.

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "gameplay/rules/RunSpeed.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "records/RecordJson.h"
#include "simulation/BundleFromMidi.h"
#include "simulation/Simulation.h"

namespace vandor::cli {

namespace {

namespace sim = keyfall::simulation;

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
};

constexpr std::string_view kCommand = "simulate";

[[noreturn]] void Fail(const std::string& message, int code = kExitFileProblem) {
    cli::Fail(kCommand, message, code);
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    return ReadInput(kCommand, path);
}

keyfall::SongTileData LoadSong(const SimulateOptions& options) {
    if (!options.bundlePath.empty()) {
        const auto bytes = ReadFile(options.bundlePath);
        std::string error;
        auto bundle = keyfall::ReadRecord<keyfall::SongTileData>(
            keyfall::SaveBinarySongDataSystem::FromAscii(bytes), &error);
        if (!bundle) {
            Fail(options.bundlePath + " is not a tile bundle: " + error);
        }
        return std::move(*bundle);
    }
    const auto bytes = ReadFile(options.songPath);
    try {
        keyfall::SongFileSettings song;
        song.name = std::filesystem::path(options.songPath).stem().string();
        song.tickPerTile = options.tickPerTile;
        song.maxBPM = options.maxBpm;
        return sim::BundleFromMidi(bytes, song);
    } catch (const sim::BundleError& error) {
        Fail(options.songPath + " is not a playable song: " + error.what());
    }
}

const char* ResultName(const sim::SimulationResult& result) {
    if (result.timedOut) {
        return "timeout";
    }
    return result.won ? "win" : "gameover";
}

void Print(const SimulateOptions& options, const keyfall::SongTileData& bundle,
           const sim::SimulationResult& result) {
    if (options.json) {
        // Single-precision numbers, so times print as the game holds them (87.92107,
        // not 87.92107391...).
        keyfall::RecordJson out;
        out["score"] = result.score;
        out["stars"] = result.stars;
        out["tilesPlayed"] = result.tilesPlayed;
        out["continuesUsed"] = result.continuesUsed;
        out["result"] = ResultName(result);
        out["seconds"] = result.seconds;
        out["finalSpeed"] = result.finalSpeed;
        std::cout << out.dump() << "\n";
        return;
    }
    const std::string name = bundle.songDataModel ? bundle.songDataModel->name : std::string{};
    std::cout << fmt::format("{} ({} tiles), {} bot, seed {}, {} fps{}\n", name,
                             bundle.titledata.size(), options.bot, options.seed, options.fps,
                             options.listen ? ", listen mode" : "");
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

void RunSimulate(const SimulateOptions& options) {
    if (options.songPath.empty() && options.bundlePath.empty()) {
        Fail("no song given: a song file with --tick-per-tile, or --bundle FILE", kExitUsage);
    }
    if (!options.songPath.empty() && !options.bundlePath.empty()) {
        Fail("give a song file or --bundle, not both", kExitUsage);
    }
    if (!options.songPath.empty() && options.tickPerTile <= 0) {
        Fail("a song file needs --tick-per-tile", kExitUsage);
    }
    const auto bot = sim::ParseBotKind(options.bot);
    if (!bot) {
        Fail("unknown bot '" + options.bot + "' (perfect, random or sloppy)", kExitUsage);
    }
    engine::Log::SetConsoleEnabled(options.verbose && !options.json);
    const keyfall::SongTileData bundle = LoadSong(options);

    backends::headless::HeadlessHost::Options hostOptions;
    hostOptions.fps = options.fps;
    backends::headless::HeadlessHost host(hostOptions);

    sim::SimulationOptions run;
    run.bot = *bot;
    run.seed = options.seed;
    run.fps = options.fps;
    run.listen = options.listen;
    run.config = LoadConfig(kCommand, options.configPath, host.Resources());
    run.maxSeconds = options.maxSeconds;
    run.useContinues = options.continues;
    run.minutesPlayed = options.minutesPlayed;
    const sim::SimulationResult result = sim::RunSimulation(host, bundle, run);
    if (!result.error.empty()) {
        Fail("the song cannot be played: " + result.error);
    }
    Print(options, bundle, result);
}

}  // namespace

void AddSimulateCommand(CLI::App& app) {
    auto options = std::make_shared<SimulateOptions>();
    CLI::App* command = app.add_subcommand(
        "simulate",
        "Play one whole run of a song with a simulated player (perfect, random or sloppy) on the "
        "real board, without a window, and print how it went.");
    command->add_option("song", options->songPath,
                        "Standard MIDI File: track 0 accompaniment, track 1 tiles");
    command
        ->add_option("--tick-per-tile", options->tickPerTile,
                     "MIDI ticks of one normal tile (with a song file)")
        ->check(PositiveWholeNumber());
    command->add_option("--bundle", options->bundlePath,
                        "a packaged tile bundle (JSON) instead of a song file");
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
    command
        ->add_option("--max-bpm", options->maxBpm,
                     fmt::format("with a song file: the song's top tempo, which caps the "
                                 "speed-ups (default: its own tempo times {}, as in the game)",
                                 keyfall::kTopSpeedFactor))
        ->check(PositiveNumber());
    command
        ->add_option("--max-seconds", options->maxSeconds,
                     "give up after this much game time (default 3600)")
        ->check(PositiveNumber());
    command->add_flag("-v,--verbose", options->verbose,
                      "show the game's log lines on standard error");
    command->callback([options] { RunSimulate(*options); });
}

}  // namespace vandor::cli
