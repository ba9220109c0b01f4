// A song file turned into its tiles, the whole way a bare file takes: the file read into a
// level, both tracks put in start order, the tiles made. Realistic songs of 100k and one
// million notes (the longer runs for hours, where float start times step past a tick), and
// one whose ticks pass 2^31 part way. Target: linear, so a million notes take about ten
// times as long as 100k, well under a second in the release build.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/TileGenerator.h"
#include "loading/MidiWriter.h"
#include "loading/SongFile.h"

namespace {

using namespace vandor::keyfall;

constexpr std::uint32_t kDivision = 480;
constexpr int kTickPerTile = 480;

// One tile-track note a beat (some pairs, some two-beat long notes) over three accompaniment
// notes a beat, a bass note and a two-note chord played by hand (its notes up to five ticks
// apart). `jumpAt` is the share of the song after which the song moves on by 2^31 ticks in
// sixteen sparse notes (no real file does); 0 for none.
std::vector<std::uint8_t> GeneratedSong(int totalNotes, double jumpAt) {
    std::mt19937 random(7);
    MidiTrackSpec accompaniment{{}, 500000, std::pair{4, 2}};
    MidiTrackSpec melody;
    std::uint32_t tick = 0;
    int notes = 0;
    bool jumped = jumpAt <= 0.0;
    while (notes < totalNotes) {
        if (!jumped && notes >= static_cast<int>(jumpAt * totalNotes)) {
            // In steps a delta time can hold, with a note on each so no delta grows past one.
            for (int step = 0; step < 16; ++step) {
                melody.notes.push_back({tick, kDivision, 72, 90});
                accompaniment.notes.push_back({tick, kDivision, 40, 70});
                tick += 1u << 27;
            }
            jumped = true;
        }
        const std::uint32_t roll = random() % 10;
        const std::uint32_t length = roll == 0 ? 2 * kDivision : kDivision;
        melody.notes.push_back({tick, length - 10, 60 + static_cast<int>(random() % 24), 90});
        ++notes;
        if (roll == 1) {
            melody.notes.push_back({tick, length - 10, 48 + static_cast<int>(random() % 12), 90});
            ++notes;
        }
        for (std::uint32_t beat = 0; beat < length; beat += kDivision) {
            accompaniment.notes.push_back(
                {tick + beat, kDivision, 36 + static_cast<int>(random() % 12), 70});
            accompaniment.notes.push_back(
                {tick + beat + 240, 200, 55 + static_cast<int>(random() % 12), 60});
            accompaniment.notes.push_back(
                {tick + beat + 240 + static_cast<std::uint32_t>(random() % 6), 200,
                 59 + static_cast<int>(random() % 12), 60});
            notes += 3;
        }
        tick += length;
    }
    return WriteMidiFile({accompaniment, melody}, kDivision);
}

void Convert(benchmark::State& state, double jumpAt) {
    const std::vector<std::uint8_t> file = GeneratedSong(static_cast<int>(state.range(0)), jumpAt);
    SongFileSettings settings;
    settings.tickPerTile = kTickPerTile;
    std::size_t tiles = 0;
    for (auto _ : state) {
        auto level = LoadSongFile(file, settings);
        if (!level) {
            state.SkipWithError("the generated song does not load");
            return;
        }
        const TileBounds bounds =
            ComputeTileBounds(kTickPerTile, KeyfallGamePlay::kDefaultTickTolerance);
        const std::vector<TileData> list =
            TileGenerator::GenerateAll(level->noteData, level->playbackData, bounds);
        tiles = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["MB"] = static_cast<double>(file.size()) / 1e6;
}

void BM_SongFileToTiles(benchmark::State& state) {
    Convert(state, 0.0);
}

void BM_SongFileToTilesPastTwoToThe31(benchmark::State& state) {
    Convert(state, 0.5);
}

BENCHMARK(BM_SongFileToTiles)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongFileToTilesPastTwoToThe31)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
