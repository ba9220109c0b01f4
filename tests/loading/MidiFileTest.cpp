/*
 * Checks the MIDI reader with files built byte by byte in memory. FileOf wraps track bodies into a
 * file, AllEvents collects what the event cursor reports, and ErrorOf turns a parse into its error
 * text, so good and bad files can be checked in one line. The groups follow the reader's parts:
 * tempo state, header and chunks, events, the search for meta events, and malformed or truncated
 * input.
 */
#include "loading/MidiFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "loading/MidiWriter.h"

namespace vandor::keyfall {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

// A type-1 file from ready-made track bodies (events only, no chunk header).
Bytes FileOf(const std::vector<Bytes>& bodies, int division = 480) {
    // The track count comes from the list itself, so header and chunks agree; the tests of
    // malformed files use HeaderThen to break that agreement.
    Bytes file = MidiHeaderChunk(1, static_cast<int>(bodies.size()), division);
    for (const Bytes& body : bodies) {
        AppendChunk(file, "MTrk", body);
    }
    return file;
}

// Gathers one track's events in order. The callback returns true to ask for the next event, so the
// walk ends where the cursor ends it, and End of Track is in the list when the track has one.
std::vector<MidiEvent> AllEvents(const MidiFile& file, std::size_t track) {
    std::vector<MidiEvent> events;
    file.ForEachEvent(track, [&](const MidiEvent& event) {
        events.push_back(event);
        return true;
    });
    return events;
}

// The events are thrown away; the walk is done for the errors that it meets inside the tracks.
void WalkEverything(const MidiFile& file) {
    for (std::size_t t = 0; t < file.TrackCount(); ++t) {
        AllEvents(file, t);
    }
}

// An error may come from the constructor or from the walk, so both stand inside the try. Another
// kind of exception is not caught here and fails the test that called.
std::string ErrorOf(const Bytes& bytes) {
    try {
        MidiFile file(bytes);
        WalkEverything(file);
    } catch (const MidiFormatError& error) {
        return error.what();
    }
    return "(no error)";
}

// ---- tempo state ----

TEST(MidiFileTempo, StartsAtTheDefaults) {
    // A track with nothing but End of Track, so no tempo event can be behind the values checked
    // below.
    const Bytes bytes = FileOf({MidiTrackWriter().EndOfTrack().TakeBytes()});
    const MidiFile file(bytes);
    EXPECT_EQ(file.Bpm(), 120u);
    EXPECT_EQ(file.Mpqn(), 500000u);
    // The denominator is kept as a power of two, as MIDI writes it: 2 means quarters.
    EXPECT_EQ(file.Denominator(), 2);
}

// One row of the tempo table. The expected bpm is 2^denominator * 0.25 * (60000000 / mpqn), with
// the division truncated first and the product then rounded half to even.
struct BpmCase {
    const char* name;
    std::uint32_t mpqn;
    int denominator;
    unsigned bpm;
};

void PrintTo(const BpmCase& c, std::ostream* out) {
    *out << c.name << " {mpqn " << c.mpqn << ", denominator " << c.denominator << ", bpm " << c.bpm
         << "}";
}

class MidiFileBpm : public ::testing::TestWithParam<BpmCase> {};

TEST_P(MidiFileBpm, CountsBeatsOfTheDenominatorRoundedHalfToEven) {
    const Bytes bytes = FileOf({MidiTrackWriter().EndOfTrack().TakeBytes()});
    MidiFile file(bytes);
    // The denominator has to be set before the tempo, because SetMpqn is what works out the bpm;
    // in the other order the new denominator would not count.
    file.SetDenominator(GetParam().denominator);
    file.SetMpqn(GetParam().mpqn);
    EXPECT_EQ(file.Bpm(), GetParam().bpm);
    EXPECT_EQ(file.Mpqn(), GetParam().mpqn);
    EXPECT_EQ(file.Denominator(), GetParam().denominator);
}

// The rows separate the two roundings. For 640000 the quotient 93.75 truncates to 93, and 0.5 * 93
// = 46.5 goes to the even 46; rounding the quotient to 94 would give 47. In the last row 60000000
// / 16777215 truncates to 3, and 64 * 0.25 * 3 is 48.
INSTANTIATE_TEST_SUITE_P(
    Table, MidiFileBpm,
    ::testing::Values(
        BpmCase{"FourFour", 500000, 2, 120},               // 4/4
        BpmCase{"SixEightCountsEighths", 500000, 3, 240},  // 6/8 counts eighths
        BpmCase{"TwoTwoCountsHalves", 500000, 1, 60},      // 2/2 counts halves
        BpmCase{"QuotientTruncates", 461538, 2, 130},      // q = 60000000 / 461538 truncates to 130
        BpmCase{"EighthsAtAHundredQuarters", 600000, 3, 200},  // 8 * 0.25 * 100
        BpmCase{"HalfRoundsDownToEven", 640000, 1, 46},        // 0.5 * 93 = 46.5 -> even 46
        BpmCase{"HalfRoundsUpToEven", 630000, 1, 48},          // 0.5 * 95 = 47.5 -> even 48
        BpmCase{"WholeNotesDropTheFraction", 480000, 0, 31},   // 0.25 * 125 = 31.25
        BpmCase{"QuotientTruncatesToZero", 60000001, 2, 0},    // q truncates to 0
        BpmCase{"LargestTempoIn64ths", 16777215, 6, 48}),      // 24-bit maximum: q = 3, 16 * 3
    [](const auto& test) { return std::string(test.param.name); });

TEST(MidiFileTempo, DenominatorAloneLeavesBpmAsItWas) {
    const Bytes bytes = FileOf({MidiTrackWriter().EndOfTrack().TakeBytes()});
    MidiFile file(bytes);
    // Eighths would make 240, but the bpm stays at 120 until a tempo is set again.
    file.SetDenominator(3);
    EXPECT_EQ(file.Bpm(), 120u);
}

TEST(MidiFileTempo, ZeroTempoAndUnrepresentableBpmAreRejected) {
    const Bytes bytes = FileOf({MidiTrackWriter().EndOfTrack().TakeBytes()});
    MidiFile file(bytes);
    // A tempo of zero would be a division by zero in the bpm.
    EXPECT_THROW(file.SetMpqn(0), MidiFormatError);
    file.SetDenominator(200);  // 2^200 overflows a float
    EXPECT_THROW(file.SetMpqn(500000), MidiFormatError);
    // 2^30 * 0.25 * 120 is about 32 billion, more than a 32-bit unsigned holds, though a float can
    // hold it.
    file.SetDenominator(30);  // finite but past the unsigned range
    EXPECT_THROW(file.SetMpqn(500000), MidiFormatError);
    // A refused tempo must leave the state as it was, so the defaults are still there after three
    // refusals.
    EXPECT_EQ(file.Bpm(), 120u);
    EXPECT_EQ(file.Mpqn(), 500000u);
}

// ---- header ----

TEST(MidiFileHeader, DivisionKeepsTheLow15Bits) {
    for (const auto& [raw, ticks] :
         std::vector<std::pair<int, int>>{{480, 480}, {0x81E0, 480}, {0xFFFF, 0x7FFF}, {96, 96}}) {
        const Bytes bytes = FileOf({MidiTrackWriter().EndOfTrack().TakeBytes()}, raw);
        const MidiFile file(bytes);
        // The top bit is masked off and the rest is taken as ticks: 0x81E0 becomes 0x01E0, which
        // is 480.
        EXPECT_EQ(file.TicksPerQuarterNote(), ticks) << "raw division " << raw;
    }
}

TEST(MidiFileHeader, ALongerHeaderIsSkippedByItsLength) {
    // The division 0x01E0 is 480. The chunk length covers all eight bytes, so a reader that
    // assumed six would look for the first track at 0xAA.
    Bytes header = {0, 1, 0, 1, 0x01, 0xE0, 0xAA, 0xBB};  // two extra bytes
    Bytes bytes;
    AppendChunk(bytes, "MThd", header);
    AppendChunk(bytes, "MTrk", MidiTrackWriter().NoteOn(0, 0, 60, 100).EndOfTrack().Bytes());
    const MidiFile file(bytes);
    ASSERT_EQ(file.TrackCount(), 1u);
    EXPECT_EQ(file.TicksPerQuarterNote(), 480);
    EXPECT_EQ(AllEvents(file, 0).size(), 2u);
}

TEST(MidiFileHeader, AlienChunksBetweenTracksAreSkippedAndTrailingBytesIgnored) {
    // Declares two tracks although three chunks follow, as the alien chunk does not count as a
    // track.
    Bytes bytes = MidiHeaderChunk(1, 2, 480);
    AppendChunk(bytes, "MTrk", MidiTrackWriter().NoteOn(0, 0, 60, 1).EndOfTrack().Bytes());
    // Its content ends like the start of a note-on, which would show up as a false event if the
    // chunk were read and not skipped.
    AppendChunk(bytes, "XFIH", Bytes{1, 2, 3, 0x90, 0x3C});
    AppendChunk(bytes, "MTrk", MidiTrackWriter().NoteOn(7, 0, 61, 1).EndOfTrack().Bytes());
    bytes.insert(bytes.end(), {0xDE, 0xAD});
    const MidiFile file(bytes);
    ASSERT_EQ(file.TrackCount(), 2u);
    EXPECT_EQ(AllEvents(file, 1).front().data1, 61);
    // The delta of 7 is counted from the start of this track.
    EXPECT_EQ(AllEvents(file, 1).front().tick, 7u);
}

// ---- events ----

TEST(MidiFileEvents, ReportKindsNotesAndVelocityZeroAsNoteOff) {
    MidiTrackWriter track;
    track.NoteOn(0, 3, 60, 100)
        .NoteOn(10, 3, 60, 0)
        .NoteOff(5, 9, 62, 33)
        .Channel(1, 0xB0, 7, 90)   // control change
        .Channel(1, 0xC2, 12)      // program change: one data byte
        .Channel(1, 0xE0, 0, 64);  // pitch bend
    const Bytes bytes = FileOf({track.EndOfTrack().TakeBytes()});
    const MidiFile file(bytes);
    const auto events = AllEvents(file, 0);
    // Six channel events and End of Track, which is reported like any other meta event.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, MidiEventKind::NoteOn);
    EXPECT_EQ(events[0].Channel(), 3);
    EXPECT_EQ(events[0].data1, 60);
    EXPECT_EQ(events[0].data2, 100);
    // A Note-On of velocity 0 is reported as a note-off, so a reader of the events need not look
    // at the velocity.
    EXPECT_EQ(events[1].kind, MidiEventKind::NoteOff);
    EXPECT_EQ(events[1].tick, 10u);
    EXPECT_EQ(events[2].kind, MidiEventKind::NoteOff);
    EXPECT_EQ(events[2].Channel(), 9);
    EXPECT_EQ(events[2].data2, 33);
    EXPECT_EQ(events[3].kind, MidiEventKind::OtherChannel);
    EXPECT_EQ(events[4].kind, MidiEventKind::OtherChannel);
    // A program change has one data byte; reading two would swallow the next event's delta and put
    // the pitch bend out of step.
    EXPECT_EQ(events[4].data1, 12);
    EXPECT_EQ(events[5].kind, MidiEventKind::OtherChannel);
    EXPECT_EQ(events[5].tick, 18u);
    // The deltas add up: 0 + 10 + 5 + 1 + 1 + 1 = 18.
    EXPECT_EQ(events[6].kind, MidiEventKind::Meta);
    EXPECT_EQ(events[6].metaType, midi::kMetaEndOfTrack);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(events[i].IsChannel()) << i;
    }
    EXPECT_FALSE(events[6].IsChannel());
}

TEST(MidiFileEvents, RunningStatusRepeatsTheLastChannelStatus) {
    // 90 3C 64 | 3E 64 | 3C 00 | C0 05 | 06 -- the last two share a one-byte status.
    MidiTrackWriter track(/*runningStatus=*/true);
    // The third event is a release written as a Note-On of velocity 0, which lets it share the
    // status 0x90 with the two before it.
    track.NoteOn(0, 0, 60, 100)
        .NoteOn(1, 0, 62, 100)
        .NoteOn(1, 0, 60, 0)
        .Channel(1, 0xC0, 5)
        .Channel(1, 0xC0, 6);
    const Bytes body = track.Bytes();
    // Pins the writer's output first, so the checks below are known to read a track in which
    // statuses really are left out.
    EXPECT_EQ(body, (Bytes{0, 0x90, 60, 100, 1, 62, 100, 1, 60, 0, 1, 0xC0, 5, 1, 6}));
    const Bytes bytes = FileOf({body});
    const MidiFile file(bytes);
    const auto events = AllEvents(file, 0);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1].kind, MidiEventKind::NoteOn);
    EXPECT_EQ(events[1].data1, 62);
    EXPECT_EQ(events[2].kind, MidiEventKind::NoteOff);
    // The status is filled in even though the file does not repeat it.
    EXPECT_EQ(events[4].status, 0xC0);
    EXPECT_EQ(events[4].data1, 6);
    EXPECT_EQ(events[4].tick, 4u);
}

TEST(MidiFileEvents, RunningStatusSurvivesMetaAndSysEx) {
    MidiTrackWriter track;
    track.NoteOn(0, 1, 60, 100).Tempo(0, 400000).SysEx(0, Bytes{0x7E, 0xF7});
    // A delta of 0, key 60 and velocity 0 without a status. It can only be read with the note's
    // 0x91 from before the tempo and the sysex, and so must come out as a note-off on channel 1.
    track.Raw(Bytes{0, 60, 0});  // data bytes straight after the sysex
    const Bytes bytes = FileOf({track.TakeBytes()});
    const MidiFile file(bytes);
    const auto events = AllEvents(file, 0);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].kind, MidiEventKind::Meta);
    EXPECT_EQ(events[1].data.size(), 3u);
    EXPECT_EQ(events[2].kind, MidiEventKind::SysEx);
    // The closing 0xF7 counts as part of the sysex data.
    EXPECT_EQ(events[2].data.size(), 2u);
    EXPECT_EQ(events[3].kind, MidiEventKind::NoteOff);
    EXPECT_EQ(events[3].Channel(), 1);
}

TEST(MidiFileEvents, TicksAreSummedPerTrackIn64Bits) {
    MidiTrackWriter first;
    for (int i = 0; i < 20; ++i) {
        // The largest delta that four bytes can hold; twenty of them make 5368709100 ticks, more
        // than 32 bits can count.
        first.NoteOn(0x0FFFFFFF, 0, 60, 1);
    }
    MidiTrackWriter second;
    second.NoteOn(5, 0, 60, 1);
    const Bytes bytes = FileOf({first.EndOfTrack().TakeBytes(), second.EndOfTrack().TakeBytes()});
    const MidiFile file(bytes);
    EXPECT_EQ(AllEvents(file, 0)[19].tick, 20ull * 0x0FFFFFFF);  // past 2^32
    EXPECT_EQ(AllEvents(file, 1)[0].tick, 5u);                   // not carried over
}

TEST(MidiFileEvents, EndOfTrackStopsTheCursorAndAMissingOneIsFine) {
    MidiTrackWriter ended;
    // The note after End of Track lies inside the chunk, yet it must not be reported, so this
    // track gives two events. The second track has no End of Track and simply ends with its chunk.
    ended.NoteOn(0, 0, 60, 1).EndOfTrack().NoteOn(0, 0, 61, 1);
    MidiTrackWriter open;
    open.NoteOn(0, 0, 60, 1);
    const Bytes bytes = FileOf({ended.TakeBytes(), open.TakeBytes()});
    const MidiFile file(bytes);
    EXPECT_EQ(AllEvents(file, 0).size(), 2u);
    EXPECT_EQ(AllEvents(file, 1).size(), 1u);
}

// A delta written with the writer reads back as the same tick, in the expected bytes.
TEST(MidiFileEvents, VarIntsRoundTripAtEveryByteCount) {
    // The values sit on both sides of the steps in length. Seven bits go into a byte, and all but
    // the last byte have the high bit set: 0x80 splits into 1 and 0 and is written as 0x81, 0x00.
    const std::vector<std::pair<std::uint32_t, Bytes>> table = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& [value, encoded] : table) {
        Bytes written;
        AppendVarInt(written, value);
        EXPECT_EQ(written, encoded) << value;
        const Bytes bytes = FileOf({MidiTrackWriter().NoteOn(value, 0, 60, 1).TakeBytes()});
        const MidiFile file(bytes);
        EXPECT_EQ(AllEvents(file, 0).at(0).tick, value);
    }
    Bytes unused;
    // One more than the largest four-byte value; the writer refuses it and does not write a fifth
    // byte, which the reader would reject.
    EXPECT_THROW(AppendVarInt(unused, 0x10000000), std::invalid_argument);
}

// ---- meta search ----

TEST(MidiFileMeta, ListsOneKindTrackByTrackInFileOrder) {
    // The first track's tempos fall at ticks 960 and 970, the second track's at 0, so ordering by
    // track and ordering by time give different lists.
    MidiTrackWriter first;
    first.NoteOn(0, 0, 60, 1).Tempo(960, 300000).Tempo(10, 310000).EndOfTrack();
    MidiTrackWriter second;
    second.Tempo(0, 200000).TimeSignature(0, 6, 3, 36, 8).EndOfTrack();
    const Bytes bytes = FileOf({first.TakeBytes(), second.TakeBytes()});
    const MidiFile file(bytes);

    const auto tempos = file.MetaEvents(midi::kMetaTempo);
    ASSERT_EQ(tempos.size(), 3u);
    EXPECT_EQ(tempos[0].track, 0u);
    EXPECT_EQ(tempos[0].tick, 960u);
    EXPECT_EQ(tempos[0].data[0], 0x04);  // 300000 = 0x0493E0
    EXPECT_EQ(tempos[1].track, 0u);
    EXPECT_EQ(tempos[1].tick, 970u);
    EXPECT_EQ(tempos[2].track, 1u);  // earlier in time, later in the list
    // The first in file order, although the second track has a tempo at tick 0.
    EXPECT_EQ(file.FirstMetaEvent(midi::kMetaTempo)->tick, 960u);

    const auto signatures = file.MetaEvents(midi::kMetaTimeSignature);
    ASSERT_EQ(signatures.size(), 1u);
    EXPECT_EQ(signatures[0].track, 1u);
    // The data is the event's four bytes as written, with the denominator still a power of two.
    EXPECT_EQ(Bytes(signatures[0].data.begin(), signatures[0].data.end()), (Bytes{6, 3, 36, 8}));
    // The file has no event of this type, which gives an empty result and not an error.
    EXPECT_FALSE(file.FirstMetaEvent(0x59).has_value());
}

// ---- malformed files ----

struct BadFile {
    const char* name;
    Bytes bytes;
    std::string message;  // a fragment of the error, or the whole fixed text
};

// Declares one track unless told otherwise, whatever the rest holds, so a file can promise more
// than it has.
Bytes HeaderThen(const Bytes& rest, int tracks = 1) {
    Bytes bytes = MidiHeaderChunk(1, tracks, 480);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// The chunk length matches the body, so a failure must come from the events inside.
Bytes TrackOf(const Bytes& body) {
    Bytes chunk;
    AppendChunk(chunk, "MTrk", body);
    return chunk;
}

// Builds the broken files, each with one thing wrong. The last argument of AppendChunk, where
// given, is written as the length in place of the real size, which is how a chunk comes to lie
// about itself.
std::vector<BadFile> BadFiles() {
    Bytes hugeTrack;
    AppendChunk(hugeTrack, "MTrk", Bytes{0, 0x90, 60, 1}, 0xFFFFFFFF);
    Bytes lyingTrack;
    // Claims five bytes where there are four, to catch a bound that is off by one; the lengths
    // near 2^32 catch a sum that wraps around.
    AppendChunk(lyingTrack, "MTrk", Bytes{0, 0x90, 60, 1}, 5);
    Bytes hugeAlien;
    AppendChunk(hugeAlien, "XFIH", Bytes{}, 0xFFFFFFF0);
    Bytes shortHeader;
    // The length is honest but below the six bytes that a header needs, so this is refused as too
    // short and not as cut off.
    AppendChunk(shortHeader, "MThd", Bytes{0, 1, 0, 1});
    Bytes lyingHeader;
    AppendChunk(lyingHeader, "MThd", Bytes{0, 1, 0, 1, 1, 0xE0}, 0xFFFFFFFF);
    Bytes garbageChunk;
    // The body is a sound End of Track, so it is the chunk's name that gets it refused; a name in
    // letters such as XFIH is skipped instead.
    AppendChunk(garbageChunk, "\x01\x02\x03\x04", Bytes{0, 0xFF, 0x2F, 0});
    // Cases that look alike stop at different checks. A number whose fourth byte still has the
    // high bit set is an invalid number, while FF FF FF 7F is a valid 268435455 that fails later,
    // when that many bytes are not there. A lone delta is well formed, and what is missing is the
    // status after it.
    return {
        {"empty file", {}, "Not a valid midi file!"},
        {"three bytes of the magic", {'M', 'T', 'h'}, "Not a valid midi file!"},
        {"wrong magic",
         {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 1, 0, 1, 1, 0xE0},
         "Not a valid midi file!"},
        {"magic without a length", {'M', 'T', 'h', 'd', 0, 0}, "cut off"},
        {"header shorter than six bytes", shortHeader, "shorter than 6"},
        {"header length past the end", lyingHeader, "past the end of the file"},
        {"no track where one is declared", HeaderThen({}), "ends after 0 of 1 tracks"},
        {"half a chunk header", HeaderThen({'M', 'T', 'r', 'k', 0}), "cut off"},
        {"garbage where a track belongs", HeaderThen(garbageChunk), "Invalid track!"},
        {"track length past the end", HeaderThen(lyingTrack), "past the end of the file"},
        {"huge track length", HeaderThen(hugeTrack), "past the end of the file"},
        {"huge alien chunk length", HeaderThen(hugeAlien), "past the end of the file"},
        {"delta over four bytes", HeaderThen(TrackOf({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1})),
         "Invalid Var Int"},
        {"meta length over four bytes",
         HeaderThen(TrackOf({0, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})), "Invalid Var Int"},
        {"delta cut off", HeaderThen(TrackOf({0, 0x90, 60, 1, 0x81})),
         "variable-length number runs past the end of the track"},
        {"delta with no event", HeaderThen(TrackOf({0x00})), "no status"},
        {"running status with nothing before", HeaderThen(TrackOf({0, 60, 100})),
         "running status with no previous status"},
        {"note cut off", HeaderThen(TrackOf({0, 0x90, 60})), "runs past the end of the track"},
        {"program change cut off", HeaderThen(TrackOf({0, 0xC0})), "runs past the end"},
        {"data byte with the high bit", HeaderThen(TrackOf({0, 0x90, 0x85, 1})), "high bit"},
        {"meta without a type", HeaderThen(TrackOf({0, 0xFF})), "no type"},
        {"meta data past the end", HeaderThen(TrackOf({0, 0xFF, 0x51, 3, 7, 0xA1})),
         "meta event of 3 bytes runs past the end"},
        {"huge meta length", HeaderThen(TrackOf({0, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F})),
         "runs past the end"},
        {"huge sysex length", HeaderThen(TrackOf({0, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 1})),
         "sysex event of 268435455 bytes"},
        {"system status inside a file", HeaderThen(TrackOf({0, 0xF4})),
         "unexpected system status byte"},
    };
}

TEST(MidiFileMalformed, EachGivesItsDocumentedFailure) {
    for (const BadFile& bad : BadFiles()) {
        // Looks for a fragment, since most of these messages also carry details of the place.
        EXPECT_THAT(ErrorOf(bad.bytes), HasSubstr(bad.message)) << bad.name;
    }
}

// These three must match to the last character, with no track or byte offset added.
TEST(MidiFileMalformed, TheThreeFixedMessagesStandAlone) {
    EXPECT_EQ(ErrorOf({}), "Not a valid midi file!");
    Bytes garbage;
    AppendChunk(garbage, "\x01\x02\x03\x04", Bytes{});
    EXPECT_EQ(ErrorOf(HeaderThen(garbage)), "Invalid track!");
    EXPECT_EQ(ErrorOf(HeaderThen(TrackOf({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1}))),
              "Invalid Var Int");
}

TEST(MidiFileMalformed, ErrorsNameTheTrackAndOffset) {
    const std::string error = ErrorOf(
        FileOf({MidiTrackWriter().EndOfTrack().TakeBytes(), Bytes{0, 0x90, 60, 1, 0, 0x90}}));
    // Tracks are counted from 0, so this is the second one. Its second note has its status at byte
    // 5, and the missing data would be at byte 6, one past the end of the body.
    EXPECT_THAT(error, HasSubstr("Track 1, byte 6"));
}

// A file with every kind of event, used to cut at each length.
Bytes RichFile() {
    // Mixes deltas of one to four bytes, running status for notes and for program changes, meta
    // events and a sysex, so that the cuts fall inside each of these forms.
    MidiTrackWriter first(/*runningStatus=*/true);
    first.TimeSignature(0, 4, 2).Tempo(0, 500000);
    first.NoteOn(0, 0, 60, 100).NoteOn(200, 0, 64, 90).NoteOn(0x4000, 0, 60, 0);
    first.SysEx(3, Bytes{1, 2, 0xF7}).Channel(1, 0xC1, 5).Channel(0, 0xC1, 6);
    first.NoteOff(0x0FFFFFFF, 0, 64).EndOfTrack();
    MidiTrackWriter second;
    second.Meta(0, 0x03, Bytes{'P', 'i', 'a', 'n', 'o'}).NoteOn(0, 9, 36, 127);
    second.NoteOff(480, 9, 36).EndOfTrack();
    return FileOf({first.TakeBytes(), second.TakeBytes()});
}

TEST(MidiFileMalformed, EveryTruncationFailsCleanly) {
    const Bytes whole = RichFile();
    // If the whole file did not parse, each cut would fail for that reason and the loop would
    // prove nothing.
    ASSERT_EQ(ErrorOf(whole), "(no error)");
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // A copy of exactly `size` bytes, so a read past it is a heap overflow.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        // Even a cut between the two tracks must fail, because the header still declares both.
        EXPECT_NE(ErrorOf(cut), "(no error)") << "cut at " << size;
    }
}

// Cutting a track's body while its chunk length agrees: the cursor either stops at an
// event boundary or reports the broken event, and never reads past the chunk.
TEST(MidiFileMalformed, EveryTruncatedTrackBodyIsReadInBounds) {
    MidiTrackWriter track(/*runningStatus=*/true);
    track.Tempo(0, 500000).NoteOn(0x81, 0, 60, 100).Channel(0, 0xC0, 1).SysEx(0, Bytes{7, 0xF7});
    track.NoteOn(0x0FFFFFFF, 0, 60, 0).EndOfTrack();
    const Bytes body = track.TakeBytes();
    int cleanCuts = 0;
    // Includes the empty body and the complete one, which are two of the clean cuts counted below.
    for (std::size_t size = 0; size <= body.size(); ++size) {
        // FileOf writes the length of the shortened body, so the chunk itself is sound and the cut
        // is met by the event reader.
        const Bytes file = FileOf({Bytes(body.begin(), body.begin() + static_cast<long>(size))});
        if (ErrorOf(file) == "(no error)") {
            ++cleanCuts;
        }
    }
    // Event boundaries: 0, after tempo, note, program change, sysex, note, end of track.
    EXPECT_EQ(cleanCuts, 7);
}

}  // namespace
}  // namespace vandor::keyfall
