// keyfall-cli add-song: a MIDI file of the player's into their own catalogue in the data
// folder, which the game lists after the packaged songs.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "SongInput.h"
#include "authoring/PlayableSongFile.h"
#include "backends/common/DiskFileSystem.h"
#include "backends/common/UserDataFolder.h"
#include "data/game/PlayerCatalogue.h"
#include "data/game/StoreTable.h"
#include "engine/core/Log.h"
#include "gameplay/rules/RunSpeed.h"
#include "loading/download/PackagedAsset.h"
#include "simulation/BundleFromMidi.h"

namespace vandor::cli {

namespace {

// Filled by the option parser before RunAddSong runs. An empty dataFolder stands for the game's
// own folder. A tickPerTile of 0 means that --tick-per-tile was not given: the option's check
// refuses anything below 1, so 0 cannot come from the command line.
struct AddSongOptions {
    std::string songPath;
    std::string name;
    std::string author = "Me";
    std::string dataFolder;
    int tickPerTile = 0;
};

constexpr std::string_view kCommand = "add-song";
// Counted in bytes, not letters: in UTF-8 a name with accented letters reaches 60 with fewer than
// 60 characters.
constexpr std::size_t kLongestName = 60;
// Used only when there is no catalogue yet. Its 13 columns must keep the order of the row that
// RunAddSong formats, or values land under the wrong heading.
constexpr const char* kHeader =
    "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
    "speedModifier,speedPerStar,type\n";

// The catalogue is a plain table: a field may not carry its separators.
void CheckText(const std::string& what, const std::string& text) {
    if (text.empty() || text.size() > kLongestName) {
        Fail(kCommand, fmt::format("--{} must be 1 to {} characters", what, kLongestName),
             kExitUsage);
    }
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative
        // there, count as below 0x20 and be refused. The limit takes in every control character
        // below the space, so a tab is refused like a line break.
        if (c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20) {
            Fail(kCommand, "--" + what + " may not hold a comma, a quote or a line break",
                 kExitUsage);
        }
    }
}

// "My Song!" is player_my_song, or player_my_song_2 when that is taken.
std::string StoreIdFor(const std::string& name, const std::set<std::string>& taken) {
    std::string slug;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // isalnum depends on the locale, so the 0x80 limit keeps the id to ASCII letters and
        // digits. Any run of other characters becomes one underscore, and none is put at the
        // front: " Rock & Roll!" gives "rock_roll_", which the loop below trims to "rock_roll".
        if (std::isalnum(byte) && byte < 0x80) {
            slug += static_cast<char>(std::tolower(byte));
        } else if (!slug.empty() && slug.back() != '_') {
            slug += '_';
        }
    }
    while (!slug.empty() && slug.back() == '_') {
        slug.pop_back();
    }
    // A name without a single ASCII letter or digit leaves the slug empty and becomes player_song,
    // so an id is not left with a bare prefix.
    const std::string base = "player_" + (slug.empty() ? std::string("song") : slug);
    std::string id = base;
    // Counts up from 2 until an id is free: with player_waltz and player_waltz_2 taken, the third
    // becomes player_waltz_3. Only the ids in the given set are compared.
    for (int n = 2; taken.contains(id); ++n) {
        id = base + "_" + std::to_string(n);
    }
    return id;
}

// Everything that can refuse the input comes before the first write, so a bad name, an unreadable
// MIDI file or a damaged catalogue leaves the data folder's song list as it was. Fail throws, so
// no step after it runs.
void RunAddSong(const AddSongOptions& options) {
    engine::Log::SetConsoleEnabled(false);
    CheckText("name", options.name);
    CheckText("author", options.author);
    const std::string folder =
        options.dataFolder.empty() ? backends::UserDataFolder() : options.dataFolder;
    const auto bytes = ReadInput(kCommand, options.songPath);
    // From here on the bytes and tickPerTile of the playable song count, not those of the input
    // file and the option: they are what gets converted, stored and listed.
    const keyfall::authoring::PlayableSongFile playable =
        MakePlayableSong(kCommand, options.songPath, bytes, options.tickPerTile);
    if (!playable.choice.empty()) {
        std::cout << playable.choice << "\n";
    }
    // Converts the song with the same tickPerTile that its catalogue row will carry. The result is
    // not stored; it shows that the song has tiles and gives the tempo for maxBPM and the tile
    // count for the closing message.
    keyfall::SongFileSettings settings;
    settings.tickPerTile = playable.tickPerTile;
    const keyfall::simulation::SongFromMidi song =
        ConvertSong(kCommand, options.songPath, playable.bytes, settings);
    if (song.bundle.titledata.empty()) {
        Fail(kCommand, options.songPath + " is not a playable song: it has no tiles");
    }

    backends::DiskFileSystem files(folder);
    const std::string cataloguePath = keyfall::PlayerCataloguePath(files);
    std::string catalogue = kHeader;
    std::set<std::string> takenIds;
    // The new ID is one above the highest in use and at least kFirstPlayerSongId. Gaps are not
    // filled: if the first and the fifth ID from there are taken, the new song gets the sixth.
    int id = keyfall::kFirstPlayerSongId;
    if (files.Exists(cataloguePath)) {
        const auto text = files.ReadAll(cataloguePath);
        keyfall::StoreDataModel own;
        if (!text ||
            !keyfall::ParseStoreData(
                std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), own)) {
            // Never write over what the player has: they may mend it by hand.
            Fail(kCommand, cataloguePath + " does not read as a song list; it is left as it is");
        }
        // The old text is kept byte for byte and not rebuilt from the parsed entries, so whatever
        // the player edited by hand stays. The parsed form serves only to find the ids in use.
        catalogue.assign(text->begin(), text->end());
        // A file edited by hand may lack the last line break; without this the new row would run
        // on from the old last row.
        if (!catalogue.empty() && catalogue.back() != '\n') {
            catalogue += '\n';
        }
        for (const auto& entry : own.allSongs) {
            takenIds.insert(entry->storeID);
            id = std::max(id, entry->ID + 1);
        }
    }
    const std::string storeId = StoreIdFor(options.name, takenIds);
    const std::string midiName = storeId + ".mid";
    const char separator = files.DirectorySeparator();
    const std::string midiPath =
        files.PersistentDataPath() + separator + keyfall::kPlayerSongsFolder + separator + midiName;
    // The catalogue holds the top tempo, not the starting one: the song's BPM times
    // kTopSpeedFactor, written below without decimals.
    const float maxBpm = song.level.BPM * keyfall::kTopSpeedFactor;
    // One value for each header column, in order. The fixed ones are fileVersion 1, price 0,
    // starsToUnlock 0, speedModifier 1.0, an empty speedPerStar and type 0. CheckText has kept
    // commas and line breaks out of the name and author, so neither can shift the columns.
    catalogue +=
        fmt::format("{},{},{},{}{},1,{},0,0,{:.0f},{},1.0,,0\n", id, options.name, options.author,
                    keyfall::kPlayerSongScheme, midiName, storeId, maxBpm, playable.tickPerTile);
    // The song first: a catalogue row never names a file that is not there.
    if (!files.WriteAll(midiPath, playable.bytes)) {
        Fail(kCommand, "cannot write " + midiPath);
    }
    if (!files.WriteAll(cataloguePath,
                        std::vector<std::uint8_t>(catalogue.begin(), catalogue.end()))) {
        // The song was written just before, and without its row nothing would list it, so it is
        // taken away again before the command fails.
        files.Delete(midiPath);
        Fail(kCommand, "cannot write " + cataloguePath);
    }
    std::cout << fmt::format("added \"{}\" by {} as {} (ID {}): {} tiles, tickPerTile {}\n",
                             options.name, options.author, storeId, id,
                             song.bundle.titledata.size(), playable.tickPerTile);
    std::cout << fmt::format("  {}\n  {}\n", cataloguePath, midiPath);
}

}  // namespace

void AddAddSongCommand(CLI::App& app) {
    // The parser keeps references to these fields and fills them after this function has returned,
    // so the options must outlive it. The copy of the pointer held by the callback keeps them
    // alive.
    auto options = std::make_shared<AddSongOptions>();
    CLI::App* command = app.add_subcommand(
        "add-song",
        "Add a MIDI file to the player's own songs in the data folder, which the game lists "
        "after its packaged songs: a two-track song as it is, any other file imported.");
    command->add_option("song", options->songPath, "a MIDI file")->required();
    command->add_option("--name", options->name, "the title the song list shows")->required();
    command->add_option("--author", options->author, "who wrote it (default: Me)");
    command->add_option("--data", options->dataFolder,
                        "the data folder (default: the game's, as the desktop game finds it)");
    command
        ->add_option("--tick-per-tile", options->tickPerTile,
                     "MIDI ticks of one normal tile of a two-track song (default: a quarter "
                     "note)")
        ->check(PositiveWholeNumber());
    // Runs from inside the parser, so an exception thrown by Fail passes through app.parse and
    // reaches RunTool, which turns it into the exit code.
    command->callback([options] { RunAddSong(*options); });
}

}  // namespace vandor::cli
