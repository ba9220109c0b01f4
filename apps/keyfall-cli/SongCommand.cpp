// keyfall-cli song: a song written in our notation to the two-track MIDI file the game plays.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "authoring/SongNotationReader.h"
#include "backends/common/DiskFileSystem.h"

namespace vandor::cli {

namespace {

namespace authoring = keyfall::authoring;

struct SongOptions {
    std::string source;
    std::string output;
    bool quiet = false;
};

constexpr std::string_view kCommand = "song";

void PrintSummary(const authoring::SongNotation& song) {
    // 60.0 / tempo is the length of a quarter note in seconds, and the division splits it into
    // ticks: at tempo 120 and division 480 a tick lasts 0.5 / 480, about 0.00104 s, so an end tick
    // of 9600 prints as 10.0 s.
    const double secondsPerTick = 60.0 / song.tempo / song.division;
    std::cout << fmt::format("{} ({})\n", song.title, song.author);
    std::cout << fmt::format("  tempo {} quarter notes a minute, time {}/{}, division {}\n",
                             song.tempo, song.timeNumerator, song.timeDenominator, song.division);
    std::cout << fmt::format("tickPerTile: {}\n", song.tickPerTile);
    std::cout << fmt::format("  track 0: {} notes, track 1: {} tile notes, {:.1f} s\n",
                             song.arrangement.size(), song.tiles.size(),
                             secondsPerTick * authoring::SongEndTick(song));
}

// Without an output path this run still reads and converts the song, so it serves as a check of
// the notation. Only a NotationError from the reading is turned into a command failure here; the
// conversion stands outside the try.
void RunSong(const SongOptions& options) {
    const auto bytes = ReadInput(kCommand, options.source);
    authoring::SongNotation song;
    try {
        song = authoring::ReadSongNotation(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            options.source);
    } catch (const authoring::NotationError& error) {
        Fail(kCommand, error.what());
    }
    const std::vector<std::uint8_t> midi = authoring::SongNotationToMidi(song);
    if (!options.output.empty()) {
        PrepareOutput(kCommand, options.output);
        // A bare name such as "song.mid" has an empty parent path. Making it absolute first gives
        // DiskFileSystem a real folder to work in.
        const std::filesystem::path path = std::filesystem::absolute(options.output);
        backends::DiskFileSystem folder(path.parent_path().string());
        if (!folder.WriteAll(path.string(), midi)) {
            Fail(kCommand, "cannot write " + options.output);
        }
    }
    if (!options.quiet) {
        // Printed after the write, so a summary on a run with -o means the MIDI file was written.
        PrintSummary(song);
    }
}

}  // namespace

void AddSongCommand(CLI::App& app) {
    // The options are bound by reference and the callback runs during parsing, after this function
    // has returned. The callback's copy of the pointer keeps them alive until then.
    auto options = std::make_shared<SongOptions>();
    CLI::App* command = app.add_subcommand(
        "song",
        "Read a song written in the game's notation (assets/songs/src/*.song), report mistakes "
        "with their line, and with -o write its two-track MIDI file.");
    command->add_option("source", options->source, "the song's text")->required();
    command->add_option("-o,--output", options->output,
                        "write the MIDI file here (missing folders are made)");
    command->add_flag("-q,--quiet", options->quiet, "print nothing when all is well");
    command->callback([options] { RunSong(*options); });
}

}  // namespace vandor::cli
