/*
 * Turns the raw bytes of a song file into a level ready for tile making. LoadSongFile fills a song
 * record from the settings, passes it with the bytes to BuildLevel, then completes it from the
 * parsed tempo. Reading from disk is a separate step, so bytes held in memory load the same way.
 */
#include "loading/SongFile.h"

#include <memory>

#include <spdlog/fmt/fmt.h>

#include "loading/LevelBuilder.h"
#include "loading/MidiFile.h"
#include "loading/StartOrder.h"

namespace vandor::keyfall {

std::uint64_t ContentHash(std::span<const std::uint8_t> bytes) {
    constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t hash = kOffsetBasis;
    for (const std::uint8_t byte : bytes) {
        // The XOR comes before the multiply, which wraps modulo 2^64; swapping the two would
        // change every identity built from the hash.
        hash = (hash ^ byte) * kPrime;
    }
    return hash;
}

std::string SongFileIdentity(std::span<const std::uint8_t> bytes, int tickPerTile) {
    return fmt::format("file-{:016x}-{}", ContentHash(bytes), tickPerTile);
}

engine::WholeFile ReadSongFileFromDisk(const std::string& path) {
    return engine::ReadWholeFile(path, {MidiFile::kHeaderBytes, &MidiFile::CheckHeader});
}

std::optional<LevelDataModel> LoadSongFile(std::span<const std::uint8_t> bytes,
                                           const SongFileSettings& settings, std::string* error) {
    if (settings.tickPerTile < 1) {
        if (error != nullptr) {
            *error = fmt::format("tick-per-tile must be at least 1 (got {})", settings.tickPerTile);
        }
        return std::nullopt;
    }
    auto song = std::make_shared<SongDataModel>();
    song->name = settings.name;
    song->storeID =
        settings.storeID.empty() ? SongFileIdentity(bytes, settings.tickPerTile) : settings.storeID;
    song->version = settings.version;
    song->tickPerTile = settings.tickPerTile;
    song->speedModifier = settings.speedModifier;
    auto level = BuildLevel(bytes, song, error);
    if (!level) {
        return std::nullopt;
    }
    // Set only after BuildLevel, since the fallback needs the parsed tempo: at 120 BPM and a
    // factor of 1.5, a maxBPM of 0 becomes 180.
    song->maxBPM = settings.maxBPM > 0.0f ? settings.maxBPM : level->BPM * settings.topSpeedFactor;
    SortTracksByStart(*level);
    return level;
}

}  // namespace vandor::keyfall
