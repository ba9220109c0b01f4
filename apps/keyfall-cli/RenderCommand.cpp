// keyfall-cli render: a perfect run of a song, heard. The notes sound through the
// real note player and the real mixer, offline, and are written as a WAV file.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "SongInput.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "records/RecordJson.h"
#include "simulation/BundleFromMidi.h"
#include "simulation/Simulation.h"

namespace vandor::cli {

namespace {

namespace sim = keyfall::simulation;
namespace audio = engine::audio;

// Plays a perfect run of a song on a headless host and writes what it sounded like as a 16-bit WAV
// file, with a short summary on standard output. RunRender converts the song, sets a TapWatch on
// the host, and lets RunSimulation drive the frames; the host's sound side keeps the notes played,
// and only afterwards are they mixed in one go. The watch has to be registered before the
// simulation starts, or it would miss the first taps. The host's clock at the end of the run, plus
// the tail, sets the length of the file.
struct RenderOptions {
    std::string songPath;
    int tickPerTile = 0;
    std::string outputPath;
    float fps = 60.0f;
    float tailSeconds = 3.0f;
    std::string configPath;
    bool verbose = false;
};

constexpr std::string_view kCommand = "render";

// Game times of the frames in which a finger came down.
class TapWatch {
  public:
    // The update callback keeps this object's address and a reference to the host. The watch must
    // therefore not be copied or moved, and must live until the host has run its last frame;
    // RunRender keeps both as locals for that reason.
    explicit TapWatch(backends::headless::HeadlessHost& host) {
        host.Context().AddUpdate([this, &host] {
            for (int i = 0; i < host.Input().TouchCount(); ++i) {
                if (host.Input().GetTouch(i).phase == platform::TouchPhase::Began) {
                    times_.push_back(host.Clock().Time());
                    // One entry per frame is enough: when two fingers land together on a dual row,
                    // the time is stored once and the remaining touches are skipped.
                    return;
                }
            }
        });
    }
    const std::vector<float>& Times() const { return times_; }

  private:
    std::vector<float> times_;
};

// Takes the largest distance from zero on either side, so samples of -0.8 and 0.5 give 0.8. An
// empty mix gives 0, and values beyond 1 are reported as they are.
float Peak(const std::vector<float>& mix) {
    float peak = 0.0f;
    for (float v : mix) {
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

void RunRender(const RenderOptions& options) {
    engine::Log::SetConsoleEnabled(options.verbose);
    // Handled here and not by the parser, so that a missing song ends with the usage exit code.
    if (options.songPath.empty()) {
        Fail(kCommand, "no song file given", kExitUsage);
    }
    const auto bytes = ReadSongInput(kCommand, options.songPath);
    keyfall::SongFileSettings song;
    // The file name without folder and extension becomes the song's name: "songs/ode.mid" gives
    // "ode".
    song.name = std::filesystem::path(options.songPath).stem().string();
    song.tickPerTile = options.tickPerTile;
    const keyfall::SongTileData bundle =
        ConvertSong(kCommand, options.songPath, bytes, song).bundle;
    // Before the run, so a bad target fails at once; after the song, so a mistake makes nothing.
    PrepareOutput(kCommand, options.outputPath);

    backends::headless::HeadlessHost::Options hostOptions;
    // The host's clock and the simulation are given the same rate, here and in run.fps below;
    // change both together.
    hostOptions.fps = options.fps;
    backends::headless::HeadlessHost host(hostOptions);
    TapWatch taps(host);

    sim::SimulationOptions run;
    run.bot = sim::BotKind::Perfect;
    run.fps = options.fps;
    // The packaged configuration is reached through the host's resources, so the host has to exist
    // by now.
    run.config = LoadConfig(kCommand, options.configPath, host.Resources());
    run.withPiano = true;
    const sim::SimulationResult result = sim::RunSimulation(host, bundle, run);
    // Only an error stops the command. A run that ends in a game over is still mixed and written,
    // and the summary says so.
    if (!result.error.empty()) {
        Fail(kCommand, "the song cannot be played: " + result.error);
    }

    // Everything the run played, mixed as the device would have, plus the ring-out.
    const float seconds = host.Clock().Time() + options.tailSeconds;
    const std::vector<float> mix = host.Sound().MixOffline(seconds);
    // A song whose track 0 has no notes sounds nothing however well it is played.
    if (host.Sound().Plays().empty()) {
        Fail(kCommand, options.songPath +
                           " would render silent: its tiles sound no notes (track 0, the "
                           "accompaniment, has none); keyfall-cli import makes it a song that "
                           "sounds");
    }
    std::string error;
    // The rate passed here goes into the file, while the summary below prints 48000 Hz stereo as
    // fixed text. The two have to be kept in step.
    if (!audio::WriteWav16(options.outputPath, mix, audio::kSampleRate, &error)) {
        Fail(kCommand, "cannot write " + options.outputPath + ": " + error);
    }

    const auto& plays = host.Sound().Plays();
    std::cout << fmt::format("{}: {:.2f} s, 48000 Hz stereo 16-bit\n", options.outputPath, seconds);
    std::cout << fmt::format("  run:        {} ({} tiles played, {} stars)\n",
                             result.won ? "win" : "game over", result.tilesPlayed, result.stars);
    std::cout << fmt::format("  notes:      {}\n", plays.size());
    // The first tap is the start tile, which starts the run and sounds nothing.
    const auto& tapTimes = taps.Times();
    std::cout << fmt::format("  taps:       {}\n", tapTimes.size());
    // The explicit template argument is needed because the literal 3 and size() have different
    // types. Songs with fewer than three taps list just those they have.
    for (std::size_t i = 0; i < std::min<std::size_t>(3, tapTimes.size()); ++i) {
        std::cout << fmt::format("  tap {}:      {:.6f} s\n", i + 1, tapTimes[i]);
    }
    // Printed to the microsecond like the taps, so the two can be compared. As tap 1 is silent,
    // the first note belongs to a later one.
    if (!plays.empty()) {
        std::cout << fmt::format("  first note: {:.6f} s\n", plays.front().time);
    }
    std::cout << fmt::format("  peak:       {:.3f}\n", Peak(mix));
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = app.add_subcommand("render",
                                           "Play a perfect run of a song and write what it sounds "
                                           "like as a WAV file: every tile's notes at the "
                                           "time the tile is tapped, through the game's note "
                                           "player and mixer with the packaged piano samples.");
    AddSongFileArgument(*command, options->songPath);
    // Required here, unlike in preview and simulate: RunRender hands the file straight to
    // ConvertSong without MakePlayableSong, so nothing else would supply a tile length.
    command->add_option("--tick-per-tile", options->tickPerTile, "MIDI ticks of one normal tile")
        ->required()
        ->check(PositiveWholeNumber());
    command
        ->add_option("-o,--output", options->outputPath,
                     "the WAV file to write (missing folders are made)")
        ->required();
    // Tap times are frame times, so this sets their grid: at 60 frames a second they fall on steps
    // of about 16.7 ms, at 1000 on steps of 1 ms.
    command
        ->add_option("--fps", options->fps, "frames per second of the simulated clock (default 60)")
        ->check(CLI::Range(1.0f, 1000.0f));
    // With 0 the file stops where the run's clock stopped, which cuts off notes still ringing.
    command
        ->add_option("--tail", options->tailSeconds,
                     "seconds of ring-out after the run (default 3)")
        ->check(CLI::Range(0.0f, 60.0f));
    command->add_option("--config", options->configPath,
                        "a configuration document (default: the packaged one)");
    command->add_flag("-v,--verbose", options->verbose,
                      "show the game's log lines on standard error");
    command->callback([options] { RunRender(*options); });
}

}  // namespace vandor::cli
