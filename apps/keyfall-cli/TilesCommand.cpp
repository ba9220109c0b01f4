// keyfall-cli tiles: a song file to its tile list, with a summary and the packaged bundle.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "SongInput.h"
#include "backends/common/DiskFileSystem.h"
#include "data/game/StoreTable.h"
#include "engine/core/Log.h"
#include "gameplay/rules/RunSpeed.h"
#include "gameplay/rules/TileGenerator.h"
#include "loading/LevelBuilder.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "records/RecordJson.h"
#include "simulation/BundleFromMidi.h"

namespace vandor::cli {

namespace {

using keyfall::LevelDataModel;
using keyfall::NoteData;
using keyfall::SongTileData;
using keyfall::TileData;
using keyfall::TileType;

// Filled by the command line and then, when a catalogue is given, partly overwritten from its row.
// A tickPerTile of 0 means that neither has supplied one yet, and RunTiles refuses to go on with
// it.
struct TilesOptions {
    std::string songPath;
    int tickPerTile = 0;
    std::string storeID;
    std::string name;
    int songVersion = 1;
    float speedModifier = 1.0f;
    // Empty when no top tempo was given; RunTiles then passes 0 on to the conversion.
    std::optional<float> maxBPM;
    std::string catalogue;
    std::string output;
    bool verbose = false;
};

constexpr std::string_view kCommand = "tiles";

// The end of the song is the latest note end on either track, not the end of the last note to
// start: a note at 10 s lasting 4 s outlasts one at 12 s lasting 1 s, giving 14. Two empty tracks
// give 0.
float SongSeconds(const LevelDataModel& level) {
    float end = 0.0f;
    for (const auto* track : {&level.playbackData, &level.noteData}) {
        for (const NoteData& note : *track) {
            end = std::max(end, note.timeAppear + note.duration);
        }
    }
    return end;
}

const char* TypeName(TileType type) {
    switch (type) {
        case TileType::Normal:
            return "Normal";
        case TileType::LongNote:
            return "LongNote";
        case TileType::Dual:
            return "Dual";
        case TileType::Big:
            return "Big";
        default:
            return "other";
    }
}

// The member pointer lets one function count by type or by subType. The map is keyed by the enum's
// number, so the kinds come out in that order whatever the order of the tiles, for example "Normal
// 12, LongNote 3".
std::string CountsBy(const std::vector<TileData>& tiles, TileType TileData::*field) {
    std::map<int, int> counts;
    for (const TileData& tile : tiles) {
        ++counts[static_cast<int>(tile.*field)];
    }
    std::string text;
    for (const auto& [type, count] : counts) {
        text += fmt::format("{}{} {}", text.empty() ? "" : ", ",
                            TypeName(static_cast<TileType>(type)), count);
    }
    return text.empty() ? "none" : text;
}

void PrintSummary(std::ostream& out, const TilesOptions& options, const LevelDataModel& level,
                  keyfall::TileBounds bounds, const std::vector<TileData>& tiles) {
    out << fmt::format("{}\n", options.songPath);
    out << fmt::format("  track {} (playback): {} notes\n", keyfall::kPlaybackTrack,
                       level.playbackData.size());
    out << fmt::format("  track {} (tiles):    {} notes\n", keyfall::kNoteTrack,
                       level.noteData.size());
    out << fmt::format("  BPM {}, division {} ticks per quarter note, denominator {}\n", level.BPM,
                       level.tickPerQuarterNote, level.denominator);
    out << fmt::format("  tick per tile {} (tap tiles {}-{} ticks, longer ones are long tiles)\n",
                       options.tickPerTile, bounds.minTickPerTile, bounds.maxTickPerTile);
    out << fmt::format("  tiles: {} (type: {}; subType: {})\n", tiles.size(),
                       CountsBy(tiles, &TileData::type), CountsBy(tiles, &TileData::subType));
    out << fmt::format("  song length {:.1f} s\n", SongSeconds(level));
    // The board's pace for a player past the gentle first runs: the catalogue's speed
    // factor, then the stars' climb, held at the song's top tempo.
    const float modifier = level.songData ? level.songData->speedModifier : 1.0f;
    // Without a positive top tempo the file's own BPM stands in, which makes the climb below 1,
    // and both printed paces are then the same.
    const float top =
        level.songData && level.songData->maxBPM > 0.0f ? level.songData->maxBPM : level.BPM;
    const float start = keyfall::TilesPerSecond(level.BPM, level.tickPerQuarterNote,
                                                level.denominator, options.tickPerTile) *
                        modifier;
    // The climb is limited by both the speed table and the song's top tempo: at BPM 100 with a top
    // of 130 it is 1.3, unless kTopSpeedFactor is smaller. A BPM of 0 would divide by zero, so it
    // counts as no climb.
    const float climb =
        level.BPM > 0.0f ? std::min(keyfall::kTopSpeedFactor, top / level.BPM) : 1.0f;
    // A top tempo below the song's BPM gives a climb under 1, such as 90 / 120 = 0.75. The max
    // keeps the five-star pace from being printed as slower than the start.
    out << fmt::format("  pace {:.2f} tiles/s at the start, {:.2f} at five stars\n", start,
                       start * std::max(1.0f, climb));
}

void WriteBundle(const std::string& output, const SongTileData& bundle) {
    // The same ASCII text as a cache file, so the game reads both alike.
    const std::string text =
        keyfall::SaveBinarySongDataSystem::ToAscii(keyfall::WriteRecord(bundle));
    // Standard output gets a closing newline; a file gets the bare text.
    if (output == "-") {
        std::cout << text << "\n";
        return;
    }
    const std::filesystem::path path = std::filesystem::absolute(output);
    backends::DiskFileSystem folder(path.parent_path().string());
    if (!folder.WriteAll(path.string(), std::vector<std::uint8_t>(text.begin(), text.end()))) {
        Fail(kCommand, "cannot write " + output);
    }
}

// The song's row of a catalogue table: the bundle then carries the very numbers the game
// reads for it, so the two cannot drift apart.
void AdoptCatalogueRow(TilesOptions& options) {
    // Runs before the song itself is read, because the row supplies the tick per tile that the
    // conversion needs. It replaces five options, including a name, version or speed given on the
    // command line.
    const auto bytes = ReadInput(kCommand, options.catalogue);
    keyfall::StoreDataModel store;
    if (!keyfall::ParseStoreData(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), store)) {
        Fail(kCommand, options.catalogue + " is not a catalogue table");
    }
    for (const auto& song : store.allSongs) {
        // The first row with this storeID wins and ends the search, so reaching the end of the
        // loop means there was no match.
        if (song->storeID == options.storeID) {
            options.name = song->name;
            options.songVersion = song->version;
            options.tickPerTile = song->tickPerTile;
            options.speedModifier = song->speedModifier;
            options.maxBPM = song->maxBPM;
            return;
        }
    }
    Fail(kCommand, options.catalogue + " has no song \"" + options.storeID + "\"");
}

// Takes the options by value, so the catalogue row changes this copy and not the one shared with
// the parser. The usage checks come before the song is read, so a wrong command line is reported
// with kExitUsage whatever the file holds.
void RunTiles(TilesOptions options) {
    // Set first, so that the choice already holds for log lines from the catalogue reading and the
    // conversion.
    engine::Log::SetConsoleEnabled(options.verbose);
    if (options.songPath.empty()) {
        Fail(kCommand, "no song file given", kExitUsage);
    }
    if (!options.catalogue.empty()) {
        if (options.storeID.empty()) {
            Fail(kCommand, "--catalogue needs --store-id", kExitUsage);
        }
        AdoptCatalogueRow(options);
    }
    // Checked only after the catalogue had its chance to fill the value in. This also catches a
    // row whose tick per tile is 0, which the option's own check never sees.
    if (options.tickPerTile < 1) {
        Fail(kCommand, "give --tick-per-tile or --catalogue", kExitUsage);
    }
    const auto bytes = ReadSongInput(kCommand, options.songPath);
    keyfall::SongFileSettings settings;
    // The fallback drops folders and extension: "songs/river.mid" becomes the storeID "river".
    settings.storeID = options.storeID.empty()
                           ? std::filesystem::path(options.songPath).stem().string()
                           : options.storeID;
    settings.name = options.name;
    settings.version = options.songVersion;
    settings.tickPerTile = options.tickPerTile;
    settings.speedModifier = options.speedModifier;
    settings.maxBPM = options.maxBPM.value_or(0.0f);  // 0: from the file's own tempo

    // Parsed, sorted by start as a match does, and made into tiles the way a match would.
    const keyfall::simulation::SongFromMidi song =
        ConvertSong(kCommand, options.songPath, bytes, settings);
    // Comes after the conversion, so a song that cannot be played fails before the output folder
    // is prepared. "-" names no file and needs no folder.
    if (!options.output.empty() && options.output != "-") {
        PrepareOutput(kCommand, options.output);
    }

    // With the bundle on standard output, the summary goes to standard error.
    PrintSummary(options.output == "-" ? std::cerr : std::cout, options, song.level, song.bounds,
                 song.bundle.titledata);
    // The summary has already been printed here, so a failed write still leaves it on the screen,
    // followed by the error.
    if (!options.output.empty()) {
        WriteBundle(options.output, song.bundle);
    }
}

}  // namespace

void AddTilesCommand(CLI::App& app) {
    // Shared with the callbacks, which run during parsing when this function has already returned.
    auto options = std::make_shared<TilesOptions>();
    CLI::App* command = app.add_subcommand(
        "tiles",
        "Turn a song file into its tile list: print a summary and, with -o, write the packaged "
        "tile bundle (the JSON the game loads as songs/<storeID>).");
    // The argument is not marked as required, so a missing path gets past the parser and is
    // reported by RunTiles.
    AddSongFileArgument(*command, options->songPath);
    command->add_option("--tick-per-tile", options->tickPerTile, "MIDI ticks of one normal tile")
        ->check(PositiveWholeNumber());
    command->add_option("--catalogue", options->catalogue,
                        "a catalogue table (store.csv): the --store-id row gives the name, "
                        "version, tick per tile, speed modifier and top tempo");
    command->add_option("--store-id", options->storeID,
                        "the song's storeID (default: the file name)");
    command->add_option("--name", options->name, "the song's display title");
    command->add_option("--song-version", options->songVersion,
                        "the song version the bundle is valid for (default 1)");
    command
        ->add_option("--speed-modifier", options->speedModifier,
                     "the song's speed factor (default 1)")
        ->check(PositiveNumber());
    // The function form stores a value only when the option is present, which keeps "not given"
    // apart from any number the user could type.
    command
        ->add_option_function<float>(
            "--max-bpm", [options](float value) { options->maxBPM = value; },
            fmt::format("the song's top tempo (default: the file's BPM times {}, the fastest "
                        "factor of the star speed table)",
                        keyfall::kTopSpeedFactor))
        ->check(PositiveNumber());
    command->add_option("-o,--output", options->output,
                        "write the tile bundle JSON here (missing folders are made); - for "
                        "standard output");
    command->add_flag("-v,--verbose", options->verbose,
                      "show the game's log lines on standard error");
    command->callback([options] { RunTiles(*options); });
}

}  // namespace vandor::cli
