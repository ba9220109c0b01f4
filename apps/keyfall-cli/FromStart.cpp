/*
 * Turns the options of a from-start simulation into the driver's own, plays the whole game once
 * through WholeGameDriver and prints its report as text or as JSON. The words for the bot and the
 * continue answer are parsed first, then the player's folder is made ready, and only then does the
 * game run. A report that carries a failure is not printed: it becomes one error line, with the
 * usage code for a song that cannot be chosen and the file-problem code when the flow breaks.
 */
#include "FromStart.h"

#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>
#include <vector>

#include <spdlog/fmt/fmt.h>

#include "CommandLine.h"
#include "engine/core/Log.h"
#include "simulation/WholeGameDriver.h"
#include "simulation/WholeGameSummary.h"

namespace vandor::cli {
namespace {

namespace sim = keyfall::simulation;

// This mode belongs to the simulate command, so its errors carry that name.
constexpr std::string_view kCommand = "simulate";

// Two names "a" and "b" give "a, b"; an empty list gives "none", so a line of the report does not
// end in nothing.
std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined.empty() ? "none" : joined;
}

void PrintText(const FromStartOptions& options, const sim::WholeGameReport& report) {
    std::cout << fmt::format(
        "the whole game from its start: {} bot, seed {}, continue {}, {} "
        "run{}\n",
        options.bot, options.seed, options.continueAnswer, options.runs,
        options.runs == 1 ? "" : "s");
    std::cout << fmt::format("  screens:     {}\n", Joined(report.screens));
    for (std::size_t i = 0; i < report.runs.size(); ++i) {
        const sim::WholeGameRun& run = report.runs[i];
        // Runs are stored from 0 and shown from 1. Any result other than "win" is shown as game
        // over, and the continues are mentioned only when at least one was used.
        std::cout << fmt::format(
            "  run {}:       {} (from {}), score {}, {} star{}, {}{}\n", i + 1, run.song,
            sim::RunStartName(run.start), run.score, run.stars, run.stars == 1 ? "" : "s",
            run.result == "win" ? "win" : "game over",
            run.continuesUsed > 0 ? fmt::format(", {} continue{}", run.continuesUsed,
                                                run.continuesUsed == 1 ? "" : "s")
                                  : std::string{});
    }
    std::cout << fmt::format("  unlocked:    {}\n", Joined(report.unlocked));
    std::cout << fmt::format("  diamonds:    {}\n", report.diamonds);
    std::cout << fmt::format("  lives:       {}\n", report.lives);
    std::cout << fmt::format("  total stars: {}\n", report.totalStars);
    std::cout << fmt::format("  analytics:   {}\n", Joined(report.analytics));
}

// The player's folder must be a folder the game can write into; a new one is made.
void PrepareDataFolder(const std::string& path) {
    std::error_code error;
    // The overloads with an error code do not throw. If the path cannot be examined, exists gives
    // false and create_directories below reports the reason.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error)) {
        Fail(kCommand, "cannot keep the player in " + path + ": it is not a folder");
    }
    // Makes missing parents as well and accepts a folder that is already there. It sets the error
    // code anew, so nothing left by the checks above is mistaken for its failure.
    std::filesystem::create_directories(path, error);
    if (error) {
        Fail(kCommand, "cannot make the player's folder " + path + " (" + error.message() + ")");
    }
}

}  // namespace

void RunFromStart(const FromStartOptions& options) {
    sim::WholeGameOptions game;
    // Both words are parsed before the folder is touched, so a mistyped --bot or --continue leaves
    // no new folder behind.
    const auto bot = sim::ParseBotKind(options.bot);
    if (!bot) {
        Fail(kCommand, sim::UnknownBotMessage(options.bot), kExitUsage);
    }
    const auto answer = sim::ParseContinueAnswer(options.continueAnswer);
    if (!answer) {
        Fail(kCommand,
             "unknown --continue '" + options.continueAnswer + "' (diamonds, video or never)",
             kExitUsage);
    }
    // Without a folder there is nothing to prepare, and the empty path goes to the driver as it
    // is.
    if (!options.dataDirectory.empty()) {
        PrepareDataFolder(options.dataDirectory);
    }
    game.song = options.song;
    game.bot = *bot;
    game.seed = options.seed;
    game.continueAnswer = *answer;
    game.runs = options.runs;
    game.fps = options.fps;
    game.dataDirectory = options.dataDirectory;
    game.maxRunSeconds = options.maxSeconds;
    // JSON wins over verbose: with both given the log stays off the console, so its lines cannot
    // mix with the document.
    engine::Log::SetConsoleEnabled(options.verbose && !options.json);

    const sim::WholeGameReport report = sim::WholeGameDriver(game).Run();
    // The failing cases need no break, because Fail does not return. An unknown or locked song is
    // a wrong request and exits with 2; a broken flow exits with 1 and lists the screens reached,
    // which shows how far the game came.
    switch (report.failure) {
        case sim::WholeGameReport::Failure::None:
            break;
        case sim::WholeGameReport::Failure::UnknownSong:
        case sim::WholeGameReport::Failure::LockedSong:
            Fail(kCommand, report.error, kExitUsage);
        case sim::WholeGameReport::Failure::Flow:
            Fail(kCommand, report.error + "; screens so far: " + Joined(report.screens));
    }
    if (options.json) {
        std::cout << sim::WholeGameJson(report) << "\n";
    } else {
        PrintText(options, report);
    }
}

}  // namespace vandor::cli
