/*
 * Generates a song bundle from a seed, laying tiles one after another along a running time. Each
 * pass of the loop draws a kind and a key, adds one or two tiles through MakeTile and moves the
 * time on by what they last.
 */
#include "simulation/SyntheticSong.h"

#include <memory>
#include <random>

namespace vandor::keyfall::simulation {

namespace {

constexpr int kTicksPerTile = 480;

TileData MakeTile(TileType type, TileType subType, float start, float seconds, int ticks, int key) {
    TileData tile;
    tile.type = type;
    tile.subType = subType;
    tile.startTime = start;
    tile.duration = seconds;
    tile.durationInTicks = ticks;
    tile.startTimeInTicks = start * 960.0f;
    NoteData note;
    note.timeAppear = start;
    note.nodeID = key;
    note.duration = seconds;
    note.durationInTick = ticks;
    note.volume = 0.8f;
    tile.notes.push_back(note);
    return tile;
}

}  // namespace

SongTileData SyntheticSong(int tiles, float bpm, std::uint32_t seed) {
    std::mt19937 random(seed);
    SongTileData bundle;
    bundle.songDataModel = std::make_shared<SongDataModel>();
    bundle.songDataModel->name = "Synthetic " + std::to_string(tiles);
    bundle.songDataModel->storeID = "synthetic";
    bundle.songDataModel->version = 1;
    bundle.songDataModel->tickPerTile = kTicksPerTile;
    bundle.songDataModel->speedModifier = 1.0f;
    bundle.songDataModel->maxBPM = bpm * 1.5f;
    bundle.BPM = bpm;
    bundle.tickPerQuarterNote = kTicksPerTile;
    bundle.denominator = 2;
    const float tile = 60.0f / bpm;
    float time = 0.0f;
    bundle.titledata.reserve(static_cast<std::size_t>(tiles) + 1);
    while (static_cast<int>(bundle.titledata.size()) < tiles) {
        // Kind is drawn before key, and long tiles draw once more; changing the number or order of
        // draws changes the song a seed gives. Of ten kinds, 0-1 are dual rows, 2-3 long tiles and
        // 4-9 single tiles.
        const int kind = static_cast<int>(random() % 10);
        const int key = 48 + static_cast<int>(random() % 36);
        if (kind < 2) {
            bundle.titledata.push_back(
                MakeTile(TileType::Normal, TileType::Dual, time, tile, kTicksPerTile, key));
            bundle.titledata.push_back(
                MakeTile(TileType::Normal, TileType::Dual, time, tile, kTicksPerTile, key + 4));
            // Both tiles of the row share one start time, so the time moves on once.
            time += tile;
        } else if (kind < 4) {
            // Gives 720, 960 or 1200 ticks; at 120 bpm a tile lasts 0.5 s, so these last 0.75, 1.0
            // or 1.25 s.
            const int ticks = 720 + static_cast<int>(random() % 3) * 240;
            const float seconds =
                tile * static_cast<float>(ticks) / static_cast<float>(kTicksPerTile);
            bundle.titledata.push_back(
                MakeTile(TileType::LongNote, TileType::Normal, time, seconds, ticks, key));
            time += seconds;
        } else {
            bundle.titledata.push_back(
                MakeTile(TileType::Normal, TileType::Normal, time, tile, kTicksPerTile, key));
            time += tile;
        }
        if (kind == 9) {
            time += tile * 0.5f;
        }
    }
    // A dual row drawn with one place left makes one tile too many, which is cut here; the reserve
    // above leaves room for it.
    bundle.titledata.resize(static_cast<std::size_t>(tiles));
    return bundle;
}

}  // namespace vandor::keyfall::simulation
