/*
 * Turns the exceptions of the import and conversion libraries into command failures that name the
 * song's path. MakePlayableSong catches ImportError and ConvertSong catches BundleError; other
 * exceptions pass through to the caller.
 */
#include "SongInput.h"

#include <filesystem>

#include "CommandLine.h"
#include "authoring/MidiImporter.h"

namespace vandor::cli {

// Parsing writes into `path` later, so the string must outlive the parse. The option is returned
// so that a caller can add its own constraints.
CLI::Option* AddSongFileArgument(CLI::App& command, std::string& path) {
    return command.add_option("song", path,
                              "Standard MIDI File: track 0 accompaniment, track 1 tiles");
}

keyfall::authoring::PlayableSongFile MakePlayableSong(std::string_view command,
                                                      const std::string& path,
                                                      std::span<const std::uint8_t> bytes,
                                                      int tickPerTile) {
    try {
        // Only the file name goes along, without its folders: "songs/river.mid" is passed as
        // "river.mid".
        return keyfall::authoring::MakePlayable(bytes, tickPerTile,
                                                std::filesystem::path(path).filename().string());
    } catch (const keyfall::authoring::ImportError& error) {
        Fail(command, path +
                          " is not a playable song: not a two-track song, and it cannot be "
                          "imported: " +
                          error.what());
    }
}

keyfall::simulation::SongFromMidi ConvertSong(std::string_view command, const std::string& path,
                                              std::span<const std::uint8_t> midi,
                                              const keyfall::SongFileSettings& settings) {
    try {
        // Nothing is returned after the catch, so this relies on Fail not coming back.
        return keyfall::simulation::ConvertSongFile(midi, settings);
    } catch (const keyfall::simulation::BundleError& error) {
        Fail(command, path + " is not a playable song: " + error.what());
    }
}

}  // namespace vandor::cli
