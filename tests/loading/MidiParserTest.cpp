#include "loading/MidiParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "loading/LongTrackBody.h"
#include "loading/MidiFile.h"
#include "loading/MidiWriter.h"
#include "loading/SongLimits.h"
#include "loading/TrackNotesWalker.h"

namespace vandor::keyfall {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

MidiData Parse(const Bytes& bytes, const std::vector<int>* tracks = nullptr) {
    MidiData data;
    EXPECT_EQ(MidiParser::ParseNotesData(bytes, data, tracks), 0);
    return data;
}

std::string ParseError(const Bytes& bytes) {
    MidiData data;
    return MidiParser::TryParseNotesData(bytes, data).value_or("(no error)");
}

Bytes FileOf(const std::vector<MidiTrackWriter>& tracks, int division = 480) {
    Bytes file = MidiHeaderChunk(1, static_cast<int>(tracks.size()), division);
    for (const MidiTrackWriter& track : tracks) {
        const Bytes chunk = track.Chunk();
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

// ---- tempo, denominator and timing ----

struct TimingCase {
    const char* name;
    std::optional<std::uint32_t> mpqn;
    std::optional<std::pair<int, int>> signature;
    int division;
    std::uint32_t onTick;
    std::uint32_t length;
    float bpm;
    int denominator;
    float timeAppear;
    float duration;
};

void PrintTo(const TimingCase& c, std::ostream* out) {
    *out << c.name << " {mpqn " << ::testing::PrintToString(c.mpqn) << ", signature "
         << ::testing::PrintToString(c.signature) << ", division " << c.division << ", note at "
         << c.onTick << " for " << c.length << " ticks; want bpm " << c.bpm << ", denominator "
         << c.denominator << ", timeAppear " << c.timeAppear << ", duration " << c.duration << "}";
}

class MidiParserTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(MidiParserTiming, BpmCountsTheDenominatorWhileSecondsFollowTheTempoOnly) {
    const TimingCase& c = GetParam();
    const MidiTrackSpec track{{{c.onTick, c.length, 60, 127}}, c.mpqn, c.signature};
    const MidiData data = Parse(WriteMidiFile({track}, c.division));
    EXPECT_EQ(data.beatsPerMinute, c.bpm);
    EXPECT_EQ(data.denominator, c.denominator);
    EXPECT_EQ(data.deltaTickPerQuarterNote, static_cast<float>(c.division));
    ASSERT_EQ(data.notesData.at(0).size(), 1u);
    const NoteData& note = data.notesData.at(0)[0];
    EXPECT_FLOAT_EQ(note.timeAppear, c.timeAppear);
    EXPECT_FLOAT_EQ(note.duration, c.duration);
    EXPECT_EQ(note.tickAppear, static_cast<int>(c.onTick));
    EXPECT_EQ(note.durationInTick, static_cast<int>(c.length));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MidiParserTiming,
    ::testing::Values(
        // 0.5 s per quarter / 480 ticks: tick 960 is one second in.
        TimingCase{"Defaults", std::nullopt, std::nullopt, 480, 960, 240, 120, 2, 1.0f, 0.25f},
        TimingCase{"ThreeEight", 600000, std::pair{3, 3}, 480, 480, 240, 200, 3, 0.6f, 0.3f},
        TimingCase{"HalfGoesToEven", 640000, std::pair{2, 1}, 480, 480, 480, 46, 1, 0.64f, 0.64f},
        TimingCase{"SixEight", 500000, std::pair{6, 3}, 480, 480, 0, 240, 3, 0.5f, 0.0f},
        TimingCase{"SignatureWithoutTempo", std::nullopt, std::pair{6, 3}, 96, 96, 48, 120, 3, 0.5f,
                   0.25f},
        TimingCase{"TruncatedQuotient", 461538, std::nullopt, 96, 96, 96, 130, 2, 0.461538f,
                   0.461538f}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MidiParserTempo, OnlyTheFirstTempoCountsForTheWholeSong) {
    MidiTrackWriter track;
    track.Tempo(0, 500000).NoteOn(0, 0, 60, 100).NoteOff(960, 0, 60);
    track.Tempo(0, 250000).NoteOn(960, 0, 62, 100).NoteOff(480, 0, 62).EndOfTrack();
    const MidiData data = Parse(FileOf({track}));
    EXPECT_EQ(data.beatsPerMinute, 120.0f);
    ASSERT_EQ(data.notesData.at(0).size(), 2u);
    EXPECT_FLOAT_EQ(data.notesData.at(0)[1].timeAppear, 2.0f);  // not 1.5 at the faster tempo
    EXPECT_FLOAT_EQ(data.notesData.at(0)[1].duration, 0.5f);
}

TEST(MidiParserTempo, SearchRunsTrackByTrackNotByTime) {
    MidiTrackWriter first;
    first.NoteOn(0, 0, 60, 100).NoteOff(960, 0, 60).Tempo(0, 1000000).EndOfTrack();
    MidiTrackWriter second;
    second.Tempo(0, 250000).TimeSignature(0, 3, 3).EndOfTrack();  // signature only here
    const MidiData data = Parse(FileOf({first, second}));
    // Track 0's tempo at tick 960 wins over track 1's at tick 0: 1 s per quarter, in eighths.
    EXPECT_EQ(data.beatsPerMinute, 120.0f);
    EXPECT_EQ(data.denominator, 3);
    EXPECT_FLOAT_EQ(data.notesData.at(0)[0].duration, 2.0f);
}

// ---- pairing Note-Ons with Note-Offs ----

struct Event {
    std::uint32_t tick;
    bool on;
    int note;
    int velocity;
    int channel = 0;
};

struct Expected {
    std::int64_t tickAppear;
    int durationInTick;
    int note;
    int velocity;
};

struct PairingCase {
    const char* name;
    std::vector<Event> events;
    std::vector<Expected> notes;  // in output order
};

Bytes TrackFile(const std::vector<Event>& events) {
    MidiTrackWriter track;
    std::uint32_t last = 0;
    for (const Event& e : events) {
        if (e.on) {
            track.NoteOn(e.tick - last, e.channel, e.note, e.velocity);
        } else {
            track.NoteOff(e.tick - last, e.channel, e.note, e.velocity);
        }
        last = e.tick;
    }
    track.Channel(0, 0xB0, 64, 127).Channel(0, 0xC0, 3).EndOfTrack();  // ignored kinds
    return FileOf({track});
}

void PrintTo(const PairingCase& c, std::ostream* out) {
    *out << c.name << " {events";
    for (const Event& e : c.events) {
        *out << " [" << e.tick << (e.on ? " on " : " off ") << e.note << " velocity " << e.velocity
             << " channel " << e.channel << "]";
    }
    *out << "; want (tick, length, note, velocity)";
    for (const Expected& n : c.notes) {
        *out << " (" << n.tickAppear << ", " << n.durationInTick << ", " << n.note << ", "
             << n.velocity << ")";
    }
    *out << "}";
}

class MidiParserPairing : public ::testing::TestWithParam<PairingCase> {};

TEST_P(MidiParserPairing, ClosesTheNewestOpenNoteOfTheNumberInNoteOffOrder) {
    const MidiData data = Parse(TrackFile(GetParam().events));
    std::vector<Expected> got;
    for (const NoteData& n : data.notesData.at(0)) {
        got.push_back({n.tickAppear, n.durationInTick, n.nodeID,
                       static_cast<int>(std::lround(n.volume * 127.0f))});
    }
    ASSERT_EQ(got.size(), GetParam().notes.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Expected& want = GetParam().notes[i];
        EXPECT_EQ(std::tie(got[i].tickAppear, got[i].durationInTick, got[i].note, got[i].velocity),
                  std::tie(want.tickAppear, want.durationInTick, want.note, want.velocity))
            << "note " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MidiParserPairing,
    ::testing::Values(
        PairingCase{
            "LastInFirstOut",
            {{0, true, 60, 80}, {100, true, 60, 90}, {150, false, 60, 0}, {400, false, 60, 0}},
            {{100, 50, 60, 90}, {0, 400, 60, 80}}},
        // Note-On at velocity 0 (written with its own 0x90 status) ends the note.
        PairingCase{
            "VelocityZeroNoteOn", {{0, true, 60, 90}, {240, true, 60, 0}}, {{0, 240, 60, 90}}},
        PairingCase{"SameTick", {{100, true, 72, 64}, {100, false, 72, 64}}, {{100, 0, 72, 64}}},
        PairingCase{"NeverClosed",
                    {{0, true, 60, 90}, {10, true, 62, 91}, {20, false, 62, 0}},
                    {{10, 10, 62, 91}}},
        PairingCase{"ChannelsShareTheStack",
                    {{0, true, 60, 10, 0}, {100, true, 60, 20, 1}, {150, false, 60, 0, 0}},
                    {{100, 50, 60, 20}}},
        PairingCase{
            "OutputFollowsNoteOffs",
            {{0, true, 60, 1}, {100, true, 64, 2}, {200, false, 64, 0}, {500, false, 60, 0}},
            {{100, 100, 64, 2}, {0, 500, 60, 1}}},
        PairingCase{"VolumeIsTheNoteOnVelocity",
                    {{0, true, 60, 100}, {10, false, 60, 127}},
                    {{0, 10, 60, 100}}},
        PairingCase{
            "PercussionToo", {{0, true, 36, 127, 9}, {5, false, 36, 0, 9}}, {{0, 5, 36, 127}}},
        // Six open notes of one key: deeper than the fixed part of a key's stack.
        PairingCase{"DeepStackOfOneKey",
                    {{0, true, 60, 1},
                     {10, true, 60, 2},
                     {20, true, 60, 3},
                     {30, true, 60, 4},
                     {40, true, 60, 5},
                     {50, true, 60, 6},
                     {100, false, 60, 0},
                     {110, false, 60, 0},
                     {120, false, 60, 0},
                     {130, true, 60, 7},
                     {140, false, 60, 0},
                     {150, false, 60, 0},
                     {160, false, 60, 0},
                     {170, false, 60, 0}},
                    {{50, 50, 60, 6},
                     {40, 70, 60, 5},
                     {30, 90, 60, 4},
                     {130, 10, 60, 7},
                     {20, 130, 60, 3},
                     {10, 150, 60, 2},
                     {0, 170, 60, 1}}},
        // The length goes through a float first: 2^24 + 1 ticks becomes 2^24.
        PairingCase{"LengthRoundsThroughFloat",
                    {{0, true, 60, 1}, {16777217, false, 60, 0}},
                    {{0, 16777216, 60, 1}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MidiParserPairing, VelocityZeroUnderRunningStatus) {
    MidiTrackWriter track(/*runningStatus=*/true);
    track.NoteOn(0, 0, 60, 100).NoteOn(0, 0, 64, 100).NoteOn(240, 0, 60, 0).NoteOn(0, 0, 64, 0);
    const MidiData data = Parse(FileOf({track}));
    ASSERT_EQ(data.notesData.at(0).size(), 2u);
    EXPECT_EQ(data.notesData.at(0)[0].nodeID, 60);
    EXPECT_EQ(data.notesData.at(0)[1].durationInTick, 240);
}

// Controllers and programs whose number equals an open note's must not disturb its stack.
TEST(MidiParserPairing, OtherChannelEventsLeaveOpenNotesAlone) {
    MidiTrackWriter track;
    track.NoteOn(0, 0, 60, 50).NoteOn(5, 0, 60, 51);
    track.Channel(1, 0xB0, 60, 99).Channel(1, 0xC0, 60).Channel(1, 0xA0, 60, 98);
    track.NoteOff(2, 0, 60).NoteOff(10, 0, 60).EndOfTrack();
    const MidiData data = Parse(FileOf({track}));
    const auto& notes = data.notesData.at(0);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].tickAppear, 5);
    EXPECT_EQ(notes[0].durationInTick, 5);
    EXPECT_FLOAT_EQ(notes[0].volume, 51.0f / 127.0f);
    EXPECT_EQ(notes[1].tickAppear, 0);
    EXPECT_EQ(notes[1].durationInTick, 20);
    EXPECT_FLOAT_EQ(notes[1].volume, 50.0f / 127.0f);
}

TEST(MidiParserPairing, StartTicksPastTheIntRangeStayWholeAndLengthsSaturate) {
    MidiTrackWriter track;
    for (int i = 0; i < 17; ++i) {
        track.Channel(0x0FFFFFFF, 0xB0, 1, 0);  // move time on
    }
    track.NoteOn(0, 0, 60, 100);  // at 17 * (2^28 - 1), past 2^32
    for (int i = 0; i < 9; ++i) {
        track.Channel(0x0FFFFFFF, 0xB0, 1, 0);
    }
    track.NoteOff(0, 0, 60);  // 9 * (2^28 - 1) later, past 2^31
    const MidiData data = Parse(FileOf({track}));
    const NoteData& note = data.notesData.at(0).at(0);
    const std::uint64_t on = 17ull * 0x0FFFFFFF;
    EXPECT_EQ(note.tickAppear, static_cast<std::int64_t>(on));
    EXPECT_EQ(note.durationInTick, INT_MAX);
    EXPECT_GT(note.duration, 0.0f);
    EXPECT_FLOAT_EQ(note.timeAppear, static_cast<float>(on) * (0.5f / 480.0f));
}

// Notes written from a list come back as the same notes, whatever order they end in.
TEST(MidiParserPairing, GeneratedSongsRoundTrip) {
    std::mt19937 random(7);
    std::vector<MidiTrackSpec> tracks(2);
    for (MidiTrackSpec& track : tracks) {
        for (int note = 40; note < 90; note += 3) {
            std::uint32_t tick = random() % 50;
            for (int i = 0; i < 20; ++i) {
                const std::uint32_t length = random() % 4 == 0 ? 0 : random() % 500;
                track.notes.push_back({tick, length, note, 1 + static_cast<int>(random() % 127),
                                       static_cast<int>(random() % 16)});
                tick += length + random() % 3 * 60;  // sometimes touching the next note
            }
        }
    }
    const MidiData data = Parse(WriteMidiFile(tracks, 480));
    ASSERT_EQ(data.notesData.size(), 2u);
    for (std::size_t t = 0; t < 2; ++t) {
        using Key = std::tuple<std::int64_t, int, int, int>;
        std::vector<Key> want;
        for (const MidiNoteEvent& n : tracks[t].notes) {
            want.emplace_back(static_cast<int>(n.tick), static_cast<int>(n.length), n.note,
                              n.velocity);
        }
        std::vector<Key> got;
        for (const NoteData& n : data.notesData.at(t)) {
            got.emplace_back(n.tickAppear, n.durationInTick, n.nodeID,
                             static_cast<int>(std::lround(n.volume * 127.0f)));
        }
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << "track " << t;
    }
}

// A track long enough that its note list is reserved in megabytes (and given huge pages
// where the system has them) still comes back whole and in order of the Note-Offs.
TEST(MidiParserPairing, ALongTrackKeepsEveryNote) {
    constexpr int kNotes = 150000;
    MidiTrackSpec track;
    for (int i = 0; i < kNotes; ++i) {
        track.notes.push_back({static_cast<std::uint32_t>(i) * 10, 5, 40 + i % 50, 1 + i % 127});
    }
    const MidiData data = Parse(WriteMidiFile({track}, 480));
    const std::vector<NoteData>& notes = data.notesData.at(0);
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(kNotes));
    for (int i = 0; i < kNotes; i += 7919) {
        const NoteData& note = notes[static_cast<std::size_t>(i)];
        EXPECT_EQ(note.tickAppear, i * 10);
        EXPECT_EQ(note.nodeID, 40 + i % 50);
    }
    EXPECT_EQ(notes.back().tickAppear, (kNotes - 1) * 10);
}

// ---- exact output of awkward files ----

// Every trick at once in one track: running status across a meta event and into a
// controller, velocity 0 as Note-Off, a key struck again while held, a tempo change while
// notes sound, a one-data-byte event under running status, a three-byte delta, a note left
// open and bytes after End of Track.
TEST(MidiParserExact, AnAwkwardTrackComesBackNoteForNote) {
    const Bytes body{
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tick 0: 0.5 s a quarter note
        0x00, 0x90, 60,   80,                      // 0: on 60
        0x00, 64,   70,                            // 0: on 64, running status
        0x10, 0xFF, 0x01, 0x02, 'h',  'i',         // 16: text; running status survives it
        0x00, 60,   0,                             // 16: on 60 at velocity 0 ends it
        0x20, 0xB0, 64,   127,                     // 48: pedal
        0x00, 60,   100,                           // 48: controller 60 under running status
        0x00, 0x90, 60,   90,                      // 48: on 60
        0x30, 60,   91,                            // 96: on 60 again while held
        0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 96: a slower tempo, which does not count
        0x81, 0x00, 0x80, 60,   64,                // 224: off 60 closes the newer one
        0x40, 60,   0,                             // 288: off 60 (running 0x80), the older one
        0x00, 0xC0, 5,                             // 288: program
        0x00, 6,                                   // 288: program under running status
        0x81, 0x80, 0x00, 0x80, 64,   0,           // 16672: off 64
        0x00, 0x90, 72,   30,                      // 16672: on 72, never closed
        0x00, 0xFF, 0x2F, 0x00,                    // End of Track
        0xFF, 0xFF, 0x80,                          // ignored after it
    };
    Bytes file = MidiHeaderChunk(1, 1, 480);
    AppendChunk(file, "MTrk", body);
    const MidiData data = Parse(file);

    constexpr float kSecondsPerTick = 0.5f / 480.0f;
    const auto note = [&](std::int64_t tick, int length, int key, int velocity) {
        NoteData n;
        n.timeAppear = kSecondsPerTick * static_cast<float>(tick);
        n.nodeID = key;
        n.duration = length > 0 ? kSecondsPerTick * static_cast<float>(length) : 0.0f;
        n.durationInTick = length;
        n.tickAppear = tick;
        n.volume = static_cast<float>(velocity) / 127.0f;
        return n;
    };
    EXPECT_EQ(data.beatsPerMinute, 120.0f);
    EXPECT_THAT(data.notesData.at(0), ElementsAre(note(0, 16, 60, 80), note(96, 128, 60, 91),
                                                  note(48, 240, 60, 90), note(0, 16672, 64, 70)));
}

struct BrokenTrackCase {
    const char* name;
    Bytes body;
    std::string error;
};

class MidiParserBrokenTrack : public ::testing::TestWithParam<BrokenTrackCase> {};

// A good track first, so the failure comes from the second one's walk and says where.
TEST_P(MidiParserBrokenTrack, FailsWithWhereAndWhy) {
    MidiTrackWriter good;
    good.NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).EndOfTrack();
    Bytes file = MidiHeaderChunk(1, 2, 480);
    const Bytes first = good.Chunk();
    file.insert(file.end(), first.begin(), first.end());
    AppendChunk(file, "MTrk", GetParam().body);
    EXPECT_EQ(ParseError(file), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MidiParserBrokenTrack,
    ::testing::Values(
        BrokenTrackCase{"CutInsideAChannelEvent",
                        {0x00, 0x90, 60, 64, 0x10, 0x90, 60},
                        "Track 1, byte 6 of its chunk: channel event runs past the end of the "
                        "track"},
        BrokenTrackCase{"CutUnderRunningStatus",
                        {0x00, 0x90, 60, 64, 0x10, 60},
                        "Track 1, byte 5 of its chunk: channel event runs past the end of the "
                        "track"},
        BrokenTrackCase{"CutInsideADelta",
                        {0x00, 0x90, 60, 64, 0x81},
                        "Track 1, byte 5 of its chunk: variable-length number runs past the end "
                        "of the track"},
        BrokenTrackCase{"DeltaWithoutEvent",
                        {0x00, 0x90, 60, 64, 0x00},
                        "Track 1, byte 5 of its chunk: event has a delta time but no status"},
        BrokenTrackCase{"RunningStatusFromNothing",
                        {0x00, 60, 64},
                        "Track 1, byte 1 of its chunk: running status with no previous status"},
        BrokenTrackCase{"DataByteWithItsHighBit",
                        {0x00, 0x90, 60, 64, 0x00, 0x80, 60, 0x90},
                        "Track 1, byte 6 of its chunk: channel event data byte has its high bit "
                        "set"},
        BrokenTrackCase{"MetaCutInItsPayload",
                        {0x00, 0x90, 60, 64, 0x00, 0xFF, 0x01, 0x05, 'a'},
                        "Track 1, byte 8 of its chunk: meta event of 5 bytes runs past the end "
                        "of the track"},
        BrokenTrackCase{"SystemStatusInATrack",
                        {0x00, 0x90, 60, 64, 0x00, 0xF8},
                        "Track 1, byte 6 of its chunk: unexpected system status byte inside a "
                        "track"},
        BrokenTrackCase{"NoteOffAfterTheCut",
                        {0x00, 0x90, 61, 64, 0x05, 0x80, 60, 0},
                        "Track 1: Note-Off for note 60 at tick 5 has no pending Note-On"}),
    [](const auto& test) { return std::string(test.param.name); });

// The parser walks tracks its own, faster way. This is the plain way, over the reader's
// event walk: one stack of open notes per key, notes kept in Note-Off order.
std::variant<std::vector<NoteData>, std::string> PlainConversion(const MidiFile& file,
                                                                 std::size_t track,
                                                                 float secondsPerTick) {
    std::array<std::vector<std::pair<std::uint64_t, int>>, 128> open;
    std::vector<NoteData> notes;
    try {
        file.ForEachEvent(track, [&](const MidiEvent& event) {
            if (event.kind == MidiEventKind::NoteOn) {
                open[event.data1].emplace_back(event.tick, event.data2);
            } else if (event.kind == MidiEventKind::NoteOff) {
                if (open[event.data1].empty()) {
                    throw MidiFormatError("Track " + std::to_string(track) +
                                          ": Note-Off for note " + std::to_string(event.data1) +
                                          " at tick " + std::to_string(event.tick) +
                                          " has no pending Note-On");
                }
                const auto [onTick, velocity] = open[event.data1].back();
                open[event.data1].pop_back();
                const auto ticks = static_cast<float>(event.tick - onTick);
                NoteData note;
                note.timeAppear = secondsPerTick * static_cast<float>(onTick);
                note.nodeID = event.data1;
                note.duration = ticks > 0.0f ? secondsPerTick * ticks : 0.0f;
                note.durationInTick = ticks < 2147483648.0f ? static_cast<int>(ticks) : INT_MAX;
                note.tickAppear = static_cast<std::int64_t>(onTick);
                note.volume = static_cast<float>(velocity) / 127.0f;
                notes.push_back(note);
            }
            return true;
        });
    } catch (const MidiFormatError& error) {
        return std::string(error.what());
    }
    return notes;
}

// A random track of every event kind, few keys so they overlap, deltas of one to four
// bytes (some longer than they need be), running status whenever it may be used, in some
// tracks a Note-Off with nothing open.
Bytes RandomTrack(std::mt19937& random, int maxEvents) {
    Bytes body;
    std::array<int, 128> open{};
    std::uint8_t running = 0;
    const auto chance = [&](unsigned percent) { return random() % 100 < percent; };
    const auto status = [&](std::uint8_t s) {
        if (s != running || chance(20)) {
            body.push_back(s);
        }
        running = s;
    };
    const bool unmatched = chance(10);
    const int events = 1 + static_cast<int>(random() % static_cast<unsigned>(maxEvents));
    for (int i = 0; i < events; ++i) {
        const unsigned size = random() % 100;
        const std::uint32_t delta = size < 50   ? random() % 128
                                    : size < 85 ? random() % 16384
                                    : size < 95 ? random() % (1u << 21)
                                                : random() % (1u << 28);
        if (delta < 128 && chance(5)) {
            body.insert(body.end(), {0x80, static_cast<std::uint8_t>(delta)});  // a needless zero
        } else {
            AppendVarInt(body, delta);
        }
        const auto channel = static_cast<std::uint8_t>(random() % 3);
        const auto key = static_cast<std::uint8_t>(58 + random() % 6);
        const unsigned kind = random() % 100;
        if (kind < 40 || (kind < 75 && open[key] == 0 && !(unmatched && chance(3)))) {
            status(0x90 | channel);
            body.push_back(key);
            body.push_back(static_cast<std::uint8_t>(1 + random() % 127));
            ++open[key];
        } else if (kind < 75) {
            open[key] -= open[key] > 0 ? 1 : 0;
            const bool asNoteOn = chance(50);
            status((asNoteOn ? 0x90 : 0x80) | channel);
            body.push_back(key);
            body.push_back(asNoteOn ? 0 : static_cast<std::uint8_t>(random() % 128));
        } else if (kind < 90) {
            static constexpr std::uint8_t kOthers[] = {0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
            const std::uint8_t s = kOthers[random() % 5];
            status(s | channel);
            body.push_back(key);
            if (s != 0xC0 && s != 0xD0) {
                body.push_back(static_cast<std::uint8_t>(random() % 128));
            }
        } else if (kind < 96) {
            body.insert(body.end(),
                        {0xFF, 0x51, 0x03, 0x07, static_cast<std::uint8_t>(random()), 0x20});
        } else {
            body.push_back(chance(50) ? 0xF0 : 0xF7);
            const std::uint32_t length = random() % 5;
            AppendVarInt(body, length);
            for (std::uint32_t b = 0; b < length; ++b) {
                body.push_back(static_cast<std::uint8_t>(random() % 128));
            }
        }
    }
    if (chance(80)) {
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    }
    return body;
}

// Random tracks, whole, cut short or with a byte changed: the parser gives the same notes
// as the plain conversion, bit for bit and in the same order, or fails with its message.
TEST(MidiParserExact, AgreesWithThePlainConversionOnRandomAndBrokenTracks) {
    std::mt19937 random(17);
    int failures = 0;
    for (int round = 0; round < 600; ++round) {
        // Now and then tracks long enough to fill the parser's blocks many times over.
        const int maxEvents = round % 20 == 0 ? 20000 : 300;
        std::vector<Bytes> bodies{RandomTrack(random, maxEvents), RandomTrack(random, maxEvents)};
        for (Bytes& body : bodies) {
            const unsigned damage = random() % 4;
            if (damage == 1) {
                body.resize(random() % (body.size() + 1));
            } else if (damage == 2 && !body.empty()) {
                body[random() % body.size()] = static_cast<std::uint8_t>(random());
            }
        }
        // The tempo and the signature in a track of their own, found before the notes.
        MidiTrackWriter conductor;
        const std::uint32_t mpqn = 300000 + random() % 400000;
        conductor.Tempo(0, mpqn).TimeSignature(0, 4, 2).EndOfTrack();
        Bytes file = MidiHeaderChunk(1, 3, 480);
        const Bytes first = conductor.Chunk();
        file.insert(file.end(), first.begin(), first.end());
        for (const Bytes& body : bodies) {
            AppendChunk(file, "MTrk", body);
        }

        const float secondsPerTick = (static_cast<float>(mpqn) / 1000000.0f) / 480.0f;
        const MidiFile reader(file);
        std::optional<std::string> wantError;
        std::map<int, std::vector<NoteData>> want{{0, {}}};
        for (std::size_t t = 1; t < 3 && !wantError; ++t) {
            auto converted = PlainConversion(reader, t, secondsPerTick);
            if (auto* error = std::get_if<std::string>(&converted)) {
                wantError = *error;
            } else {
                want[static_cast<int>(t)] = std::get<std::vector<NoteData>>(converted);
            }
        }

        MidiData data;
        const std::optional<std::string> error = MidiParser::TryParseNotesData(file, data);
        ASSERT_EQ(error, wantError) << "round " << round;
        if (!error) {
            ASSERT_EQ(data.notesData, want) << "round " << round;
        }
        failures += error ? 1 : 0;
    }
    // Both roads are taken often: the broken files fail, the others convert.
    EXPECT_GT(failures, 100);
    EXPECT_LT(failures, 500);
}

// ---- long files, their tracks walked on threads ----

using TrackNotes = std::map<int, std::vector<NoteData>>;

Bytes ConductorBody() {
    MidiTrackWriter conductor;
    conductor.Tempo(0, 500000).TimeSignature(0, 4, 2).EndOfTrack();
    return conductor.TakeBytes();
}

// The plain conversion of a whole file: the listed tracks in order, the first failure
// ending it.
std::variant<TrackNotes, std::string> PlainParse(const Bytes& file,
                                                 const std::vector<int>* tracks = nullptr) {
    const MidiFile reader(file);
    TrackNotes notes;
    for (std::size_t t = 0; t < reader.TrackCount(); ++t) {
        if (tracks != nullptr &&
            std::find(tracks->begin(), tracks->end(), static_cast<int>(t)) == tracks->end()) {
            continue;
        }
        auto converted = PlainConversion(reader, t, 0.5f / 480.0f);
        if (auto* error = std::get_if<std::string>(&converted)) {
            return *error;
        }
        notes[static_cast<int>(t)] = std::get<std::vector<NoteData>>(converted);
    }
    return notes;
}

std::variant<TrackNotes, std::string> ParserParse(const Bytes& file,
                                                  const std::vector<int>* tracks = nullptr) {
    MidiData data;
    if (auto error = MidiParser::TryParseNotesData(file, data, tracks)) {
        return *error;
    }
    return std::move(data.notesData);
}

// A conductor track with the tempo and signature first, so the search for them reads no
// further, then a track for each body.
Bytes SongOfBodies(const std::vector<Bytes>& bodies) {
    Bytes file = MidiHeaderChunk(1, static_cast<int>(bodies.size() + 1), 480);
    AppendChunk(file, "MTrk", ConductorBody());
    for (const Bytes& body : bodies) {
        AppendChunk(file, "MTrk", body);
    }
    return file;
}

constexpr std::size_t kThreadStep = TrackNotesWalker::kBytesPerThread;

// Two threads' worth of bytes is where a second thread starts (on a machine that has one);
// one byte less and the calling thread walks both tracks. Either way, the same notes.
TEST(MidiParserThreads, FilesEitherSideOfTheThresholdConvertAlike) {
    std::mt19937 random(41);
    for (const std::size_t total : {2 * kThreadStep - 1, 2 * kThreadStep}) {
        const std::size_t bodies = total - ConductorBody().size();
        const Bytes file = SongOfBodies({tests::LongTrackBody(random, bodies / 2),
                                         tests::LongTrackBody(random, bodies - bodies / 2)});
        EXPECT_EQ(TrackNotesWalker::ThreadsFor(total, 2), total < 2 * kThreadStep ? 1u : 2u);
        const auto want = PlainParse(file);
        ASSERT_TRUE(std::holds_alternative<TrackNotes>(want));
        EXPECT_EQ(ParserParse(file), want) << total << " bytes";
    }
}

// A Note-Off for a key never struck, just before End of Track: the track fails late.
Bytes BrokenNearItsEnd(Bytes body) {
    body.insert(body.end() - 4, {0x00, 0x80, 0x7F, 0x00});
    return body;
}

// A system byte as the first event: the track fails at once.
Bytes BrokenAtItsStart(Bytes body) {
    body.insert(body.begin(), {0x00, 0xF8});
    return body;
}

// However the threads finish, the error is the first failing track's in track order, even
// when a later track fails sooner, and the caller's record is left as it was.
TEST(MidiParserThreads, TheFirstBrokenTrackInTrackOrderIsReported) {
    std::mt19937 random(43);
    std::vector<Bytes> good;
    for (int t = 0; t < 3; ++t) {
        good.push_back(tests::LongTrackBody(random, kThreadStep));
    }
    const struct {
        std::vector<Bytes> bodies;
        std::string error;
    } cases[] = {
        {{good[0], BrokenNearItsEnd(good[1]), BrokenAtItsStart(good[2])},
         "Track 2: Note-Off for note 127 at tick"},
        {{good[0], BrokenNearItsEnd(good[1]), good[2]}, "Track 2: Note-Off for note 127"},
        {{BrokenNearItsEnd(good[0]), good[1], BrokenAtItsStart(good[2])},
         "Track 1: Note-Off for note 127"},
        {{good[0], good[1], BrokenAtItsStart(good[2])},
         "Track 3, byte 2 of its chunk: unexpected system status byte"},
    };
    for (const auto& c : cases) {
        const Bytes file = SongOfBodies(c.bodies);
        const auto want = PlainParse(file);
        ASSERT_TRUE(std::holds_alternative<std::string>(want));
        EXPECT_THAT(std::get<std::string>(want), HasSubstr(c.error));
        MidiData data;
        data.notesData[9] = {NoteData{}};
        EXPECT_EQ(MidiParser::TryParseNotesData(file, data), std::get<std::string>(want));
        EXPECT_THAT(data.notesData, ElementsAre(::testing::Key(9)));
    }
}

// Tracks left off the list are not walked, so a broken one among them fails nothing.
TEST(MidiParserThreads, OnlyTheListedTracksAreWalked) {
    std::mt19937 random(47);
    std::vector<Bytes> bodies{BrokenAtItsStart(tests::LongTrackBody(random, kThreadStep))};
    for (int t = 1; t < 4; ++t) {
        bodies.push_back(tests::LongTrackBody(random, kThreadStep));
    }
    const Bytes file = SongOfBodies(bodies);
    const std::vector<int> listed{4, 2};
    const auto got = ParserParse(file, &listed);
    ASSERT_TRUE(std::holds_alternative<TrackNotes>(got));
    EXPECT_THAT(std::get<0>(got), ElementsAre(::testing::Key(2), ::testing::Key(4)));
    EXPECT_EQ(got, PlainParse(file, &listed));
    EXPECT_THAT(std::get<std::string>(ParserParse(file)), HasSubstr("Track 1, byte 2"));
}

// `notes` notes of one key, each struck and released under running status: six bytes a note.
Bytes NotesBody(std::size_t notes) {
    constexpr std::size_t kNoteBytes = 6;
    Bytes body{0x00, 0x90, 60, 100, 0x00, 60, 0};
    body.reserve(kNoteBytes * notes + 5);
    // The notes after the first, doubled until there are enough.
    Bytes more{0x00, 60, 100, 0x00, 60, 0};
    more.reserve(kNoteBytes * notes);
    while (more.size() < kNoteBytes * (notes - 1)) {
        more.insert(more.end(), more.begin(),
                    more.begin() + static_cast<std::ptrdiff_t>(std::min(
                                       more.size(), kNoteBytes * (notes - 1) - more.size())));
    }
    more.resize(kNoteBytes * (notes - 1));
    body.insert(body.end(), more.begin(), more.end());
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return body;
}

// The note limit is counted over the tracks in order: reached exactly, the broken track
// after them reports itself; one note past it, the limit is the error, though the broken
// track was walked too.
TEST(MidiParserThreads, TheNoteLimitIsCheckedTrackByTrack) {
    const std::size_t half = SongLimits::kMaxNotes / 2;
    const Bytes broken = BrokenAtItsStart(NotesBody(1));
    const Bytes halfTheLimit = NotesBody(half);
    EXPECT_EQ(ParseError(SongOfBodies({halfTheLimit, halfTheLimit, broken})),
              "Track 3, byte 2 of its chunk: unexpected system status byte inside a track");
    EXPECT_EQ(ParseError(SongOfBodies({NotesBody(half + 1), halfTheLimit, broken})),
              "The file has more than " + std::to_string(SongLimits::kMaxNotes) +
                  " notes, more than a song may have");
}

// ---- which tracks ----

TEST(MidiParserTracks, EveryParsedTrackGetsAListEvenWithoutNotes) {
    const MidiTrackSpec tempoOnly{{}, 500000, std::pair{4, 2}};
    const MidiTrackSpec melody{{{0, 10, 60, 100}}, std::nullopt, std::nullopt};
    const MidiData data = Parse(WriteMidiFile({tempoOnly, melody, tempoOnly}, 480));
    ASSERT_EQ(data.notesData.size(), 3u);
    EXPECT_TRUE(data.notesData.at(0).empty());
    EXPECT_EQ(data.notesData.at(1).size(), 1u);
    EXPECT_TRUE(data.notesData.at(2).empty());
}

TEST(MidiParserTracks, TheListLimitsWhichTracksAreConverted) {
    const MidiTrackSpec track{{{0, 10, 60, 100}}, std::nullopt, std::nullopt};
    const Bytes bytes = WriteMidiFile({track, track, track}, 480);
    const std::vector<int> onlyOne{1};
    const std::vector<int> outOfRange{7};
    const std::vector<int> none;
    EXPECT_THAT(Parse(bytes, &onlyOne).notesData, ElementsAre(::testing::Key(1)));
    EXPECT_TRUE(Parse(bytes, &outOfRange).notesData.empty());
    EXPECT_TRUE(Parse(bytes, &none).notesData.empty());
    EXPECT_THAT(Parse(WriteMidiFile({track}, 480)).notesData, ElementsAre(::testing::Key(0)));
}

// ---- failures ----

TEST(MidiParserFailure, ANoteOffWithNothingOpenFailsTheParse) {
    for (const auto& events : std::vector<std::vector<Event>>{
             {{10, false, 60, 0}},
             {{0, true, 60, 1}, {5, false, 60, 0}, {10, false, 60, 0}},  // closed twice
             {{0, true, 61, 1}, {10, false, 60, 0}}}) {
        EXPECT_THAT(ParseError(TrackFile(events)), HasSubstr("no pending Note-On"));
    }
    EXPECT_EQ(ParseError(TrackFile({{10, false, 60, 0}})),
              "Track 0: Note-Off for note 60 at tick 10 has no pending Note-On");

    // A note left open at the end of one track does not carry over to the next.
    MidiTrackWriter open;
    open.NoteOn(0, 0, 60, 100).EndOfTrack();
    MidiTrackWriter closes;
    closes.NoteOff(10, 0, 60).EndOfTrack();
    EXPECT_EQ(ParseError(FileOf({open, closes})),
              "Track 1: Note-Off for note 60 at tick 10 has no pending Note-On");
}

TEST(MidiParserFailure, NumbersThatCannotMakeTimesAreRejected) {
    const MidiTrackSpec note{{{0, 10, 60, 100}}, std::nullopt, std::nullopt};
    EXPECT_THAT(ParseError(WriteMidiFile({note}, 0)), HasSubstr("0 ticks per quarter note"));
    // SMPTE timing: 25 frames a second of 40 ticks would otherwise read as 26408 ticks a
    // quarter note.
    for (const int division : {0x8000, 0xE728}) {
        EXPECT_THAT(ParseError(WriteMidiFile({note}, division)), HasSubstr("SMPTE timing"));
    }

    MidiTrackWriter zeroTempo;
    zeroTempo.Tempo(0, 0).EndOfTrack();
    EXPECT_THAT(ParseError(FileOf({zeroTempo})), HasSubstr("Tempo of 0"));

    MidiTrackWriter shortTempo;
    shortTempo.Meta(0, 0x51, Bytes{7, 0xA1}).EndOfTrack();
    EXPECT_THAT(ParseError(FileOf({shortTempo})), HasSubstr("2 data bytes, not 3"));

    MidiTrackWriter shortSignature;
    shortSignature.Meta(0, 0x58, Bytes{4}).EndOfTrack();
    EXPECT_THAT(ParseError(FileOf({shortSignature})), HasSubstr("the denominator is the second"));
    // Both bad, the tempo first: the signature is the one reported, wherever it lies.
    MidiTrackWriter shortTempoThenSignature;
    shortTempoThenSignature.Meta(0, 0x51, Bytes{7}).Meta(0, 0x58, Bytes{4}).EndOfTrack();
    EXPECT_THAT(ParseError(FileOf({shortTempoThenSignature})),
                HasSubstr("the denominator is the second"));

    MidiTrackWriter hugeDenominator;
    hugeDenominator.TimeSignature(0, 4, 255).Tempo(0, 500000).EndOfTrack();
    EXPECT_THAT(ParseError(FileOf({hugeDenominator})), HasSubstr("BPM out of range"));
}

TEST(MidiParserFailure, ReaderErrorsPassThroughWithTheirMessages) {
    EXPECT_EQ(ParseError({}), "Not a valid midi file!");
    EXPECT_EQ(ParseError({'M', 'T', 'r', 'k'}), "Not a valid midi file!");
    Bytes badTrack = MidiHeaderChunk(1, 1, 480);
    AppendChunk(badTrack, std::string_view("\0\0\0\0", 4), Bytes{});
    EXPECT_EQ(ParseError(badTrack), "Invalid track!");
    MidiTrackWriter badDelta;
    badDelta.Raw(Bytes{0x80, 0x80, 0x80, 0x80, 0x01, 0x90, 60, 1});
    EXPECT_EQ(ParseError(FileOf({badDelta})), "Invalid Var Int");
}

TEST(MidiParserFailure, AFailedParseThrowsAndLeavesTheRecordAsItWas) {
    MidiTrackWriter good;
    good.Tempo(0, 400000).NoteOn(0, 0, 60, 1).NoteOff(10, 0, 60).EndOfTrack();
    MidiTrackWriter broken;
    broken.NoteOff(0, 0, 61);
    const Bytes bytes = FileOf({good, broken});

    MidiData data;
    data.beatsPerMinute = 77.0f;
    data.notesData[5] = {NoteData{}};
    EXPECT_THROW(MidiParser::ParseNotesData(bytes, data), MidiFormatError);
    EXPECT_TRUE(MidiParser::TryParseNotesData(bytes, data).has_value());
    EXPECT_EQ(data.beatsPerMinute, 77.0f);
    EXPECT_THAT(data.notesData, ElementsAre(::testing::Key(5)));
}

}  // namespace
}  // namespace vandor::keyfall
