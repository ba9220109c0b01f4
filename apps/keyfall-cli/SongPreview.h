#pragma once

// A picture of a song's board as its author wants to see it: the four columns with every
// tile, long tile, dual row and big tile, read bottom to top in strips side by side, the
// star thresholds marked with the tempo each star brings.

#include <array>
#include <cstdint>
#include <vector>

#include "records/SongTileData.h"

namespace vandor::cli {

struct PreviewImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom

    std::array<std::uint8_t, 3> At(int x, int y) const;
};

struct StarMark {
    int tileIndex = 0;  // tiles played when the star is earned
    float bpm = 0.0f;   // the tempo the run climbs to from there
};

// Colours a test or a reader can look for.
namespace preview_colour {
inline constexpr std::array<std::uint8_t, 3> kTile{0x22, 0x25, 0x2c};
inline constexpr std::array<std::uint8_t, 3> kLongTile{0x2b, 0x5f, 0xa8};
inline constexpr std::array<std::uint8_t, 3> kDualRow{0xe0, 0x7a, 0x1f};
inline constexpr std::array<std::uint8_t, 3> kBigTile{0x7a, 0x3f, 0xb0};
inline constexpr std::array<std::uint8_t, 3> kStar{0xe8, 0xb2, 0x00};
}  // namespace preview_colour

// Star s (1..5) at the tile of threshold s - 1, for the stars one pass of the song reaches
// (a short song is played twice for its last stars).
std::vector<StarMark> StarMarks(const keyfall::SongTileData& song, float maxBpm);

PreviewImage DrawSongPreview(const keyfall::SongTileData& song, int tickPerTile,
                             const std::vector<StarMark>& stars);

}  // namespace vandor::cli
