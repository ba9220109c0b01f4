// Arbitrary bytes as a song file, the whole road a match takes: the file read as a level
// (both tracks in start order), then made into tiles. The first two bytes are the song's
// tick-per-tile, the rest the file. A file is refused with a message or gives tiles whose
// times and lengths are numbers a run can use. Nothing may crash or throw anything else.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "simulation/BundleFromMidi.h"

namespace {

using vandor::fuzz::Require;
using vandor::keyfall::TileData;

void CheckTile(const TileData& tile) {
    Require(std::isfinite(tile.startTime) && std::isfinite(tile.duration));
    Require(tile.durationInTicks >= 0 && tile.duration >= 0.0f);
    for (const auto& note : tile.notes) {
        Require(note.nodeID >= 0 && note.nodeID <= 127);
        Require(note.volume >= 0.0f && note.volume <= 1.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    vandor::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    vandor::keyfall::SongFileSettings settings;
    settings.tickPerTile = (data[0] << 8) | data[1];
    const std::span<const std::uint8_t> file(data + 2, size - 2);
    try {
        const auto song = vandor::keyfall::simulation::ConvertSongFile(file, settings);
        Require(song.bundle.songDataModel != nullptr);
        for (const TileData& tile : song.bundle.titledata) {
            CheckTile(tile);
        }
    } catch (const vandor::keyfall::simulation::BundleError& refused) {
        Require(refused.what()[0] != '\0');
    }
    return 0;
}
