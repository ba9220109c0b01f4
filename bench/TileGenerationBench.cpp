// Tile generation for a long song: 10,000 tile-track notes over 30,000 accompaniment notes.
// Target: under 5 ms per generation in the release build.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gameplay/rules/TileGenerator.h"

namespace {

using vandor::keyfall::ComputeTileBounds;
using vandor::keyfall::NoteData;
using vandor::keyfall::TileBounds;
using vandor::keyfall::TileData;
using vandor::keyfall::TileGenerator;

// Times GenerateAll and GenerateTilesReference on the same synthetic song and bounds, so their
// figures can be compared. MakeSong builds the song from a fixed seed, and TheSong keeps that one
// copy for both benchmarks, built outside the timed loops. The first benchmark also checks its
// result once its loop has ended.
constexpr int kTileNotes = 10000;
constexpr int kAccompanimentNotes = 30000;
constexpr int kTickPerTile = 480;
// 480 ticks last half a second, so a note at tick 960 starts at 1.0 s.
constexpr float kSecondsPerTick = 0.5f / 480.0f;

NoteData Note(int tick, int length, int key) {
    return {static_cast<float>(tick) * kSecondsPerTick,
            key,
            static_cast<float>(length) * kSecondsPerTick,
            length,
            tick,
            0.7f};
}

struct Song {
    std::vector<NoteData> notes;
    std::vector<NoteData> accompaniment;
};

// Mostly one tile per beat, some pairs and long notes; three accompaniment notes per
// tile-track note spread over its beat. Both lists sorted by start, as a match does.
Song MakeSong() {
    // The standard fixes this engine's sequence for a given seed, and plain % keeps the rolls the
    // same with each standard library.
    std::mt19937 random(99);
    Song song;
    int tick = 0;
    while (static_cast<int>(song.notes.size()) < kTileNotes) {
        const int roll = static_cast<int>(random() % 10);
        const int length = roll == 0 ? 2 * kTickPerTile : kTickPerTile;
        song.notes.push_back(Note(tick, length, 60 + static_cast<int>(random() % 24)));
        // The size is tested again because the push above may have filled the list: at 9,999 notes
        // a roll of 1 adds one note, not two, and the total stays exactly 10,000.
        if (roll == 1 && static_cast<int>(song.notes.size()) < kTileNotes) {
            song.notes.push_back(Note(tick, length, 48 + static_cast<int>(random() % 12)));
        }
        tick += length;
    }
    const int span = tick;
    for (int i = 0; i < kAccompanimentNotes; ++i) {
        // The product needs 64 bits: a span of millions of ticks times an index of up to 29,999 is
        // beyond an int.
        const int start =
            static_cast<int>((static_cast<long long>(span) * i) / kAccompanimentNotes);
        song.accompaniment.push_back(Note(start, 240, 36 + static_cast<int>(random() % 36)));
    }
    const auto byTime = [](const NoteData& a, const NoteData& b) {
        return a.timeAppear < b.timeAppear;
    };
    std::sort(song.notes.begin(), song.notes.end(), byTime);
    std::sort(song.accompaniment.begin(), song.accompaniment.end(), byTime);
    return song;
}

const Song& TheSong() {
    static const Song song = MakeSong();
    return song;
}

void BM_GenerateAll(benchmark::State& state) {
    const Song& song = TheSong();
    const TileBounds bounds = ComputeTileBounds(kTickPerTile, 0.125f);
    std::size_t tiles = 0;
    std::size_t sounded = 0;
    for (auto _ : state) {
        std::vector<TileData> list =
            TileGenerator::GenerateAll(song.notes, song.accompaniment, bounds);
        tiles = list.size();
        sounded = static_cast<std::size_t>(std::count_if(
            list.begin(), list.end(), [](const TileData& t) { return !t.notes.empty(); }));
        benchmark::DoNotOptimize(list);
    }
    // Judges the last iteration's list: exactly 10,000 tiles, at least 5,000 of them with notes.
    // Otherwise the run reports an error instead of a time.
    if (tiles != static_cast<std::size_t>(kTileNotes) || sounded < tiles / 2) {
        state.SkipWithError("the song did not make one sounding tile per note");
    }
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_GenerateAll)->Unit(benchmark::kMillisecond);

// The plain loop, for comparison: its accompaniment scan walks from the tile's track index.
void BM_GenerateReference(benchmark::State& state) {
    const Song& song = TheSong();
    const TileBounds bounds = ComputeTileBounds(kTickPerTile, 0.125f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            vandor::keyfall::GenerateTilesReference(song.notes, song.accompaniment, bounds));
    }
}
BENCHMARK(BM_GenerateReference)->Unit(benchmark::kMillisecond);

}  // namespace
