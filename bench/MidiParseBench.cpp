// Song conversion throughput on a generated file of one million notes in two tracks.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "loading/MidiFile.h"
#include "loading/MidiParser.h"
#include "loading/MidiWriter.h"

namespace {

using vandor::keyfall::MidiData;
using vandor::keyfall::MidiEvent;
using vandor::keyfall::MidiFile;
using vandor::keyfall::MidiParser;
using vandor::keyfall::MidiTrackSpec;

constexpr int kNotesPerTrack = 500000;

// A busy piano song: chords and runs that overlap, deltas of one and two bytes.
std::vector<std::uint8_t> MillionNoteSong() {
    std::mt19937 random(2024);
    std::vector<MidiTrackSpec> tracks(2);
    tracks[0].tempoMpqn = 500000;
    tracks[0].timeSignature = std::pair{4, 2};
    for (MidiTrackSpec& track : tracks) {
        track.notes.reserve(kNotesPerTrack);
        std::uint32_t tick = 0;
        for (int i = 0; i < kNotesPerTrack; ++i) {
            tick += random() % 4 == 0 ? 0 : 60 * (random() % 4);
            const std::uint32_t length = 30 + random() % 450;
            track.notes.push_back({tick, length, 36 + static_cast<int>(random() % 60),
                                   40 + static_cast<int>(random() % 80),
                                   static_cast<int>(random() % 2)});
        }
    }
    return vandor::keyfall::WriteMidiFile(tracks, 480);
}

const std::vector<std::uint8_t>& Song() {
    static const std::vector<std::uint8_t> song = MillionNoteSong();
    return song;
}

void BM_ParseNotesData(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = Song();
    std::size_t notes = 0;
    for (auto _ : state) {
        MidiData data;
        MidiParser::ParseNotesData(bytes, data);
        notes = data.notesData.at(0).size() + data.notesData.at(1).size();
        benchmark::DoNotOptimize(data);
    }
    if (notes != 2 * kNotesPerTrack) {
        state.SkipWithError("the parse lost notes");
    }
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["notes/s"] =
        benchmark::Counter(static_cast<double>(notes) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_ParseNotesData)->Unit(benchmark::kMillisecond);

// The reader alone, to tell its share from the conversion's.
void BM_WalkEvents(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = Song();
    std::uint64_t events = 0;
    for (auto _ : state) {
        const MidiFile file(bytes);
        events = 0;
        for (std::size_t t = 0; t < file.TrackCount(); ++t) {
            file.ForEachEvent(t, [&](const MidiEvent&) {
                ++events;
                return true;
            });
        }
        benchmark::DoNotOptimize(events);
    }
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(events) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_WalkEvents)->Unit(benchmark::kMillisecond);

}  // namespace
