// keyfall-cli import: any piano MIDI file made into a two-track song the game plays.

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
#include "authoring/MidiImporter.h"
#include "backends/common/DiskFileSystem.h"
#include "engine/core/Log.h"
#include "gameplay/rules/RunSpeed.h"
#include "records/Enums.h"
#include "simulation/BundleFromMidi.h"

namespace vandor::cli {

namespace {

namespace authoring = keyfall::authoring;

// The two numbers are optional because absence needs its own state: track 0 is a valid melody
// track. Leaving out melodyTrack selects the top voice.
struct ImportOptions {
    std::string input;
    std::string output;
    std::optional<int> melodyTrack;
    std::string melody;
    std::optional<int> tickPerTile;
};

constexpr std::string_view kCommand = "import";

// Called only after the song is written. The lines on tempo, percussion, stray notes, shared tiles
// and chords appear only when their counts are above zero, so a simple file gives a short report.
void PrintChoices(const ImportOptions& options, const authoring::ImportedSong& imported) {
    const authoring::ImportReport& report = imported.report;
    std::cout << fmt::format("{}: {} tracks, {} notes{}\n", options.input, report.tracks,
                             report.notes, report.smpte ? ", SMPTE timing converted" : "");
    if (report.tempoChanges > 0) {
        std::cout << fmt::format(
            "  {} tempo changes folded into one tempo of {:.0f} quarter "
            "notes a minute (the notes keep their times)\n",
            report.tempoChanges, imported.song.tempo);
    }
    if (report.drumNotes > 0) {
        std::cout << fmt::format("  {} percussion notes left out\n", report.drumNotes);
    }
    if (report.strayNoteOffs > 0 || report.unclosedNotes > 0) {
        std::cout << fmt::format(
            "  {} Note-Offs without a note skipped, {} notes never closed "
            "ended with their track\n",
            report.strayNoteOffs, report.unclosedNotes);
    }
    // The source of the melody is taken from the options, since the importer was given that same
    // choice; no track means the top voice.
    std::cout << fmt::format("melody: {}, {} notes\n",
                             options.melodyTrack ? fmt::format("track {}", *options.melodyTrack)
                                                 : std::string("the top voice"),
                             report.melodyNotes);
    if (report.sharingATile > 0) {
        std::cout << fmt::format("  {} notes quicker than a tile sound from the tile before\n",
                                 report.sharingATile);
    }
    if (report.mergedIntoChords > 0 || report.droppedFromChords > 0) {
        std::cout << fmt::format(
            "  {} notes in chords of tiles, {} chord notes beyond what the "
            "board shows left to the accompaniment\n",
            report.mergedIntoChords, report.droppedFromChords);
    }
    std::cout << fmt::format("tickPerTile: {}\n", imported.song.tickPerTile);
    std::cout << fmt::format(
        "  one tile is {}{}\n",
        authoring::TileLengthName(imported.song.tickPerTile, imported.song.division),
        report.tickPerTileChosen ? ", chosen from the melody's note lengths" : "");
}

// What a player meets: the tiles the game makes of the written file and their pace.
void PrintDifficulty(const std::vector<std::uint8_t>& midi, int tickPerTile) {
    // Converts the finished bytes again as a song file, so the figures describe the written song
    // and not the importer's view of it. This also tests that the song reads back: a BundleError
    // passes up to RunImport. tickPerTile must be the importer's value, or the tiles would be
    // counted on another grid.
    keyfall::SongFileSettings settings;
    settings.tickPerTile = tickPerTile;
    const keyfall::simulation::SongFromMidi song =
        keyfall::simulation::ConvertSongFile(midi, settings);
    int dual = 0;
    int longTiles = 0;
    // The two counts look at different fields, so one tile can be in both, and they need not add
    // up to the total.
    for (const auto& tile : song.bundle.titledata) {
        dual += tile.subType == keyfall::TileType::Dual ? 1 : 0;
        longTiles += tile.type == keyfall::TileType::LongNote ? 1 : 0;
    }
    const auto& level = song.level;
    const float tilesPerSecond = keyfall::TilesPerSecond(level.BPM, level.tickPerQuarterNote,
                                                         level.denominator, tickPerTile);
    float end = 0.0f;
    // The song's length is the latest end of any note, because the last note to start need not be
    // the last to stop: one at 10 s lasting 5 s ends at 15, after one at 12 s lasting 1 s. Without
    // notes it stays 0.
    for (const auto& note : level.playbackData) {
        end = std::max(end, note.timeAppear + note.duration);
    }
    std::cout << fmt::format(
        "difficulty: {} tiles ({} in dual rows, {} long), {:.2f} tiles/s at the start, {:.2f} at "
        "five stars, {:.1f} s\n",
        song.bundle.titledata.size(), dual, longTiles, tilesPerSecond,
        tilesPerSecond * keyfall::kTopSpeedFactor, end);
}

// Options are checked first, then the input is read and imported, and only a finished song touches
// the output path. The report follows the write, so a command that could not save prints no
// choices.
void RunImport(const ImportOptions& options) {
    engine::Log::SetConsoleEnabled(false);
    if (options.melodyTrack && !options.melody.empty()) {
        Fail(kCommand, "give --melody-track N or --melody auto, not both", kExitUsage);
    }
    // After this check melody is either empty or "auto", and both mean the same: only melodyTrack
    // is handed on to the importer.
    if (!options.melody.empty() && options.melody != "auto") {
        Fail(kCommand, "--melody takes only auto (or give --melody-track N)", kExitUsage);
    }
    const auto bytes = ReadInput(kCommand, options.input);
    authoring::ImportOptions import;
    import.melodyTrack = options.melodyTrack;
    import.tickPerTile = options.tickPerTile;
    authoring::ImportedSong imported;
    // Turns the importer's exception into the usual one-line failure that names the input file.
    try {
        imported = authoring::ImportMidi(bytes, import);
    } catch (const authoring::ImportError& error) {
        Fail(kCommand, options.input + " cannot be imported: " + error.what());
    }
    // The title is the input's name without folder and extension: "songs/waltz.mid" gives "waltz".
    // It must be set before the next call, which makes the bytes from the song as it then stands.
    imported.song.title = std::filesystem::path(options.input).stem().string();
    const std::vector<std::uint8_t> midi = authoring::SongNotationToMidi(imported.song);
    // Comes after the import, so an input that cannot be used leaves no new folders behind.
    PrepareOutput(kCommand, options.output);
    // The file store is opened on the output's own folder. A bare "out.mid" has an empty parent
    // path, so the path is made absolute first.
    const std::filesystem::path path = std::filesystem::absolute(options.output);
    backends::DiskFileSystem folder(path.parent_path().string());
    if (!folder.WriteAll(path.string(), midi)) {
        Fail(kCommand, "cannot write " + options.output);
    }
    PrintChoices(options, imported);
    // The song is on disk by now, so a failure here ends the command with its error code and
    // leaves the written file in place.
    try {
        PrintDifficulty(midi, imported.song.tickPerTile);
    } catch (const keyfall::simulation::BundleError& error) {
        Fail(kCommand, std::string("the written song does not read back: ") + error.what());
    }
}

}  // namespace

void AddImportCommand(CLI::App& app) {
    // Shared with the lambdas below, which the parser calls after this function has returned.
    auto options = std::make_shared<ImportOptions>();
    CLI::App* command = app.add_subcommand(
        "import",
        "Make any piano MIDI file a two-track song of the game: the whole file is the "
        "accompaniment, the melody (a track, or the top voice) becomes tiles on the tile grid.");
    command->add_option("file", options->input, "a Standard MIDI File")->required();
    command->add_option("-o,--output", options->output, "the song file to write")->required();
    // The function form receives a parsed int and runs only when the option is given, so the
    // optional stays empty otherwise. The check allows 0, the file's first track.
    command
        ->add_option_function<int>(
            "--melody-track", [options](int track) { options->melodyTrack = track; },
            "the file's track (from 0) that holds the melody")
        ->check(CLI::NonNegativeNumber);
    command->add_option("--melody", options->melody,
                        "auto: the top voice of the whole file (the default)");
    // Left out, the optional stays empty and the importer chooses the value itself, which
    // PrintChoices then reports as chosen from the melody's note lengths.
    command
        ->add_option_function<int>(
            "--tick-per-tile", [options](int ticks) { options->tickPerTile = ticks; },
            "ticks of one tile at the song's 480 ticks a quarter note (default: chosen from "
            "the melody)")
        ->check(PositiveWholeNumber());
    command->callback([options] { RunImport(*options); });
}

}  // namespace vandor::cli
