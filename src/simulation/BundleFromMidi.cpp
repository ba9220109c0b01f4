#include "simulation/BundleFromMidi.h"

#include <algorithm>
#include <memory>

#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/TileGenerator.h"
#include "loading/LevelBuilder.h"

namespace vandor::keyfall::simulation {

SongFromMidi ConvertSongFile(std::span<const std::uint8_t> midi, int tickPerTile,
                             const SongSettings& song) {
    if (tickPerTile < 1) {
        throw BundleError("tick-per-tile must be at least 1 (got " + std::to_string(tickPerTile) +
                          ")");
    }
    auto record = std::make_shared<SongDataModel>();
    record->name = song.name;
    record->storeID = song.storeID;
    record->version = song.version;
    record->tickPerTile = tickPerTile;
    record->speedModifier = song.speedModifier;

    std::string error;
    auto level = BuildLevel(midi, record, &error);
    if (!level) {
        throw BundleError(error);
    }
    record->maxBPM = song.maxBPM > 0.0f ? song.maxBPM : level->BPM;
    // The game sorts both tracks by start time before making tiles; equal starts may swap.
    const auto byStart = [](const NoteData& a, const NoteData& b) {
        return a.timeAppear < b.timeAppear;
    };
    std::sort(level->noteData.begin(), level->noteData.end(), byStart);
    std::sort(level->playbackData.begin(), level->playbackData.end(), byStart);

    SongFromMidi converted;
    converted.bounds = ComputeTileBounds(tickPerTile, KeyfallGamePlay::kDefaultTickTolerance);
    converted.bundle.songDataModel = record;
    converted.bundle.titledata =
        TileGenerator::GenerateAll(level->noteData, level->playbackData, converted.bounds);
    converted.bundle.BPM = level->BPM;
    converted.bundle.tickPerQuarterNote = level->tickPerQuarterNote;
    converted.bundle.denominator = level->denominator;
    converted.level = std::move(*level);
    return converted;
}

SongTileData BundleFromMidi(std::span<const std::uint8_t> midi, int tickPerTile,
                            const SongSettings& song) {
    return ConvertSongFile(midi, tickPerTile, song).bundle;
}

}  // namespace vandor::keyfall::simulation
