#pragma once

// A song file as the commands take it, with the same one-line failure in each: a song of
// ours as it is, any other MIDI file imported as quick play does.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "authoring/PlayableSongFile.h"
#include "loading/SongFile.h"
#include "simulation/BundleFromMidi.h"

namespace vandor::cli {

// The song file argument of the commands that read a two-track song.
CLI::Option* AddSongFileArgument(CLI::App& command, std::string& path);

// The bytes read from `path` made playable (`tickPerTile` 0: none given), or the command
// fails when they are neither a two-track song nor a MIDI file that imports. What the
// import chose is the caller's to print.
keyfall::authoring::PlayableSongFile MakePlayableSong(std::string_view command,
                                                      const std::string& path,
                                                      std::span<const std::uint8_t> bytes,
                                                      int tickPerTile);

// The song file made into tiles as a match makes them, or the command fails saying why
// the song at `path` is not playable.
keyfall::simulation::SongFromMidi ConvertSong(std::string_view command, const std::string& path,
                                              std::span<const std::uint8_t> midi,
                                              const keyfall::SongFileSettings& settings);

}  // namespace vandor::cli
