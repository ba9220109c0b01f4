// Song conversion throughput on generated files of one million notes in two tracks: a
// plain one (every event with its status, Note-Offs as such), and one written as songs
// are: running status, Note-Ons of velocity 0 for Note-Off, sustain pedal and other
// controllers between the notes, tempo changes along the way. The second kind also at the
// largest size a song may have, and one track of it alone up to ten million notes, past
// what a song may have, to show the time grows no faster than the notes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "loading/MidiFile.h"
#include "loading/MidiParser.h"
#include "loading/MidiTrackNotes.h"
#include "loading/MidiWriter.h"
#include "loading/SongLimits.h"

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

// One track of `notes` notes as an editor writes it; `tempos` adds a tempo change every so
// many notes.
std::vector<std::uint8_t> RealisticTrack(std::mt19937& random, bool tempos, int notes) {
    struct Event {
        std::uint32_t tick;
        int order;  // at one tick: controllers, then Note-Offs, then Note-Ons
        std::uint8_t status;
        std::uint8_t data1;
        std::uint8_t data2;
        bool tempo;
    };
    std::vector<Event> events;
    events.reserve(2 * static_cast<std::size_t>(notes) + static_cast<std::size_t>(notes) / 4);
    std::uint32_t tick = 0;
    for (int i = 0; i < notes; ++i) {
        tick += random() % 4 == 0 ? 0 : 60 * (random() % 4);
        const std::uint32_t length = 30 + random() % 450;
        const auto note = static_cast<std::uint8_t>(36 + random() % 60);
        const auto velocity = static_cast<std::uint8_t>(40 + random() % 80);
        events.push_back({tick, 2, 0x90, note, velocity, false});
        events.push_back({tick + length, 1, 0x90, note, 0, false});
        if (i % 8 == 0) {  // the pedal, down then up
            events.push_back({tick, 0, 0xB0, 64, 127, false});
            events.push_back({tick + 200, 0, 0xB0, 64, 0, false});
        }
        if (i % 32 == 0) {  // expression
            events.push_back({tick, 0, 0xB0, 11, static_cast<std::uint8_t>(random() % 128), false});
        }
        if (tempos && i % 2000 == 0) {
            events.push_back({tick, 0, 0xFF, 0, 0, true});
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> body;
    body.reserve(events.size() * 4);
    if (tempos) {  // the conductor's opening: 4/4 and a tempo at tick 0
        for (const std::uint8_t byte : {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0xFF,
                                        0x51, 0x03, 0x07, 0xA1, 0x20}) {
            body.push_back(byte);
        }
    }
    std::uint8_t running = 0;
    std::uint32_t last = 0;
    for (const Event& event : events) {
        vandor::keyfall::AppendVarInt(body, event.tick - last);
        last = event.tick;
        if (event.tempo) {
            const std::uint32_t mpqn = 400000 + random() % 200000;
            body.insert(body.end(),
                        {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(mpqn >> 16),
                         static_cast<std::uint8_t>(mpqn >> 8), static_cast<std::uint8_t>(mpqn)});
            running = 0;  // a meta event ends running status
            continue;
        }
        if (event.status != running) {
            body.push_back(event.status);
            running = event.status;
        }
        body.push_back(event.data1);
        body.push_back(event.data2);
    }
    for (const std::uint8_t byte : {0x00, 0xFF, 0x2F, 0x00}) {
        body.push_back(byte);
    }
    return body;
}

// Two tracks of `notesPerTrack` notes, the first with the tempo changes.
std::vector<std::uint8_t> RealisticSongOf(int notesPerTrack) {
    std::mt19937 random(2025);
    std::vector<std::uint8_t> file = vandor::keyfall::MidiHeaderChunk(1, 2, 480);
    for (int track = 0; track < 2; ++track) {
        const std::vector<std::uint8_t> body = RealisticTrack(random, track == 0, notesPerTrack);
        vandor::keyfall::AppendChunk(file, "MTrk", body);
    }
    return file;
}

// Made once per size: a repetition of a benchmark would otherwise make it again.
const std::vector<std::uint8_t>& CachedRealisticSong(int notesPerTrack) {
    static std::map<int, std::vector<std::uint8_t>> songs;
    auto [at, made] = songs.try_emplace(notesPerTrack);
    if (made) {
        at->second = RealisticSongOf(notesPerTrack);
    }
    return at->second;
}

const std::vector<std::uint8_t>& RealisticSong() {
    return CachedRealisticSong(kNotesPerTrack);
}

const std::vector<std::uint8_t>& CachedRealisticTrack(int notes) {
    static std::map<int, std::vector<std::uint8_t>> tracks;
    auto [at, made] = tracks.try_emplace(notes);
    if (made) {
        std::mt19937 random(2026);
        at->second = RealisticTrack(random, true, notes);
    }
    return at->second;
}

const std::vector<std::uint8_t>& Song() {
    static const std::vector<std::uint8_t> song = MillionNoteSong();
    return song;
}

// Notes a second, and its inverse, over every round of `state`.
void NoteCounters(benchmark::State& state, std::size_t notes) {
    const double total = static_cast<double>(notes) * static_cast<double>(state.iterations());
    state.counters["notes/s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["ns/note"] =
        benchmark::Counter(total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Parses the two-track song `bytes` every round, which must give `expected` notes, and sets
// the notes-a-second counters; returns the notes of the last round.
std::size_t ParseRounds(benchmark::State& state, const std::vector<std::uint8_t>& bytes,
                        std::size_t expected) {
    std::size_t notes = 0;
    for (auto _ : state) {
        MidiData data;
        MidiParser::ParseNotesData(bytes, data);
        notes = data.notesData.at(0).size() + data.notesData.at(1).size();
        benchmark::DoNotOptimize(data);
    }
    if (notes != expected) {
        state.SkipWithError("the parse lost notes");
    }
    NoteCounters(state, notes);
    return notes;
}

void BM_ParseNotesData(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = state.range(0) == 0 ? Song() : RealisticSong();
    const std::size_t notes = ParseRounds(state, bytes, 2 * kNotesPerTrack);
    state.counters["notes"] = static_cast<double>(notes);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}
// 0: the plain file; 1: the file as songs are written.
// Timed by the clock on the wall: a long song's tracks are walked on threads beside this one.
BENCHMARK(BM_ParseNotesData)
    ->ArgName("realistic")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The realistic song at sizes up to the most notes a song may have, from those of most
// songs, which one thread walks, to those whose tracks are walked on threads.
void BM_ParseRealisticSong(benchmark::State& state) {
    const auto notesPerTrack = static_cast<int>(state.range(0) / 2);
    ParseRounds(state, CachedRealisticSong(notesPerTrack),
                2 * static_cast<std::size_t>(notesPerTrack));
}
BENCHMARK(BM_ParseRealisticSong)
    ->ArgName("notes")
    ->Arg(10'000)
    ->Arg(40'000)
    ->Arg(160'000)
    ->Arg(1'000'000)
    ->Arg(4'000'000)
    ->Arg(static_cast<std::int64_t>(vandor::keyfall::SongLimits::kMaxNotes))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The note walk of one realistic track, without the song limits: up to ten million notes.
// The whole-song figures at large sizes also hold the kernel's time to back a fresh list.
void BM_TrackNotes(benchmark::State& state) {
    const std::vector<std::uint8_t>& body = CachedRealisticTrack(static_cast<int>(state.range(0)));
    const float secondsPerTick = 0.5f / 480.0f;
    // One list for every round, its pages touched before the clock runs: they are the
    // kernel's work, once, and not the walk's.
    std::vector<vandor::keyfall::NoteData> out(static_cast<std::size_t>(state.range(0)));
    std::size_t notes = 0;
    for (auto _ : state) {
        out.clear();
        vandor::keyfall::AppendTrackNotes(body, 0, secondsPerTick, out);
        notes = out.size();
        benchmark::DoNotOptimize(out);
    }
    if (notes != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("the walk lost notes");
    }
    NoteCounters(state, notes);
}
BENCHMARK(BM_TrackNotes)
    ->ArgName("notes")
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);

// The reader alone, to tell its share from the conversion's.
void BM_WalkEvents(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = state.range(0) == 0 ? Song() : RealisticSong();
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
BENCHMARK(BM_WalkEvents)->ArgName("realistic")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
