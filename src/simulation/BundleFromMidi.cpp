/*
 * Turns the bytes of a song file into a level, its tile-length bounds and the generated tiles, and
 * reports a refused file as a BundleError.
 */
#include "simulation/BundleFromMidi.h"

#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/RunSpeed.h"

namespace vandor::keyfall::simulation {

SongFromMidi ConvertSongFile(std::span<const std::uint8_t> midi, const SongFileSettings& song) {
    // Works on a copy, because the caller's top speed factor is replaced by the run's own.
    SongFileSettings settings = song;
    settings.topSpeedFactor = kTopSpeedFactor;
    std::string error;
    auto level = LoadSongFile(midi, settings, &error);
    if (!level) {
        throw BundleError(error);
    }
    SongFromMidi converted;
    converted.bounds =
        ComputeTileBounds(settings.tickPerTile, KeyfallGamePlay::kDefaultTickTolerance);
    converted.bundle.songDataModel = level->songData;
    converted.bundle.titledata =
        TileGenerator::GenerateAll(level->noteData, level->playbackData, converted.bounds);
    converted.bundle.BPM = level->BPM;
    converted.bundle.tickPerQuarterNote = level->tickPerQuarterNote;
    converted.bundle.denominator = level->denominator;
    // Moved last, since the steps above still read from level.
    converted.level = std::move(*level);
    return converted;
}

SongTileData BundleFromMidi(std::span<const std::uint8_t> midi, const SongFileSettings& song) {
    // Runs the full conversion and keeps only its bundle.
    return ConvertSongFile(midi, song).bundle;
}

}  // namespace vandor::keyfall::simulation
