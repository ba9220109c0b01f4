#include "loading/TrackPieces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "loading/LongTrackBody.h"
#include "loading/MidiFile.h"
#include "loading/MidiTrackNotes.h"
#include "loading/MidiWriter.h"

namespace vandor::keyfall {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kTrack = 5;
constexpr float kSecondsPerTick = 0.5f / 480.0f;

// A track's notes, or its error.
struct Outcome {
    std::vector<NoteData> notes;
    std::optional<std::string> error;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << (o.error ? *o.error : std::to_string(o.notes.size()) + " notes");
}

Outcome OneWalk(const Bytes& body) {
    Outcome outcome;
    try {
        AppendTrackNotes(body, kTrack, kSecondsPerTick, outcome.notes);
    } catch (const MidiFormatError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

// The pieces walked last to first, which must not matter, then joined and converted.
Outcome Joined(const Bytes& body, const std::vector<std::size_t>& starts,
               std::size_t* rewalked = nullptr) {
    TrackPieces pieces(body, kTrack, starts);
    for (std::size_t i = pieces.Count(); i-- > 0;) {
        pieces.Walk(i);
    }
    Outcome outcome;
    try {
        outcome.notes.resize(pieces.Join());
        for (std::size_t i = 0; i < pieces.Count(); ++i) {
            pieces.Convert(i, kSecondsPerTick, outcome.notes.data());
        }
    } catch (const MidiFormatError& error) {
        outcome.error = error.what();
        outcome.notes.clear();
    }
    if (rewalked != nullptr) {
        *rewalked = pieces.Rewalked();
    }
    return outcome;
}

// A short track with a bit of everything a walk meets: running status and explicit
// statuses, deltas of one to four bytes, one-data-byte events, meta and sysex events,
// Note-Offs of both kinds, a key struck five times before its releases, ticks past 2^30
// (whose notes convert one at a time), and bytes after End of Track that make no events.
Bytes EverythingTrack() {
    MidiTrackWriter w(true);
    w.NoteOn(0, 0, 60, 90).NoteOn(10, 0, 64, 80).Channel(0, 0xB0, 64, 127);
    for (int i = 0; i < 5; ++i) {
        w.NoteOn(200, 0, 62, 20 + i);  // a two-byte delta
    }
    w.Meta(3, 0x01, Bytes{'h', 0x90, 'i'}).NoteOff(1, 0, 60).Channel(5, 0xC0, 7);
    w.NoteOn(20000, 1, 64, 0);  // a three-byte delta; velocity 0 closes 64 from channel 0
    w.SysEx(0, Bytes{0x43, 0x12, 0xF7}).Channel(2, 0xE0, 0, 64);
    for (int i = 0; i < 5; ++i) {
        w.NoteOn(1, 0, 62, 0);
    }
    w.NoteOn(7, 0, 70, 1).Channel(0, 0xD0, 33).NoteOff(9, 0, 70, 0);
    for (int i = 0; i < 5; ++i) {
        w.NoteOn(0x0FFFFFFF, 0, 40 + i, 100).NoteOn(3, 0, 40 + i, 0);
    }
    w.EndOfTrack();
    w.Raw(Bytes{0x00, 0xF4, 0x99});
    return w.TakeBytes();
}

// Cut anywhere, once or twice, the pieces join into what one walk gives: a start inside an
// event or on one that needs the running status is walked again, and the rest is kept.
TEST(TrackPieces, AnyCutJoinsToWhatOneWalkGives) {
    const Bytes body = EverythingTrack();
    const Outcome want = OneWalk(body);
    ASSERT_FALSE(want.error);
    ASSERT_EQ(want.notes.size(), 13u);
    ASSERT_GT(want.notes.back().tickAppear, std::int64_t{1} << 30);
    std::size_t kept = 0;
    std::size_t walkedAgain = 0;
    for (std::size_t a = 1; a < body.size(); ++a) {
        std::size_t rewalked = 0;
        EXPECT_EQ(Joined(body, {0, a}, &rewalked), want) << "cut at " << a;
        (rewalked == 0 ? kept : walkedAgain) += 1;
        for (std::size_t b = a + 1; b < body.size(); ++b) {
            EXPECT_EQ(Joined(body, {0, a, b}), want) << "cuts at " << a << ", " << b;
        }
    }
    // Both roads are taken.
    EXPECT_GT(kept, 5u);
    EXPECT_GT(walkedAgain, 5u);
}

// Where a piece's start is an event with its own status, so the piece is kept as walked,
// and its Note-Offs with nothing pending close notes from the pieces before.
struct OpenAcrossCase {
    const char* name;
    Bytes body;
    std::vector<std::size_t> starts;
    std::size_t notes;
};

void PrintTo(const OpenAcrossCase& c, std::ostream* out) {
    *out << c.name;
}

// Writes events; Cut() marks the next one, which must carry its own status, as a start.
class CutTrack {
  public:
    MidiTrackWriter& Events() { return writer_; }
    CutTrack& Cut() {
        starts_.push_back(writer_.Bytes().size());
        return *this;
    }
    OpenAcrossCase Case(const char* name, std::size_t notes) {
        writer_.EndOfTrack();
        return {name, writer_.TakeBytes(), starts_, notes};
    }

  private:
    MidiTrackWriter writer_{true};
    std::vector<std::size_t> starts_{0};
};

OpenAcrossCase DeepStackAcrossACut() {
    CutTrack t;
    for (int i = 0; i < 6; ++i) {
        t.Events().NoteOn(10, 0, 60, 10 + i);  // past the three a row keeps inline
    }
    t.Cut().Events().Channel(5, 0xB0, 64, 0);
    for (int i = 0; i < 6; ++i) {
        t.Events().NoteOn(10, 0, 60, 0);
    }
    return t.Case("DeepStackAcrossACut", 6);
}

OpenAcrossCase OwnNotesCloseBeforeInheritedOnes() {
    CutTrack t;
    t.Events().NoteOn(0, 0, 60, 11).NoteOn(4, 0, 60, 12).NoteOn(4, 0, 61, 13);
    t.Cut().Events().Channel(3, 0xB0, 64, 127).NoteOn(2, 0, 60, 14);
    t.Events().NoteOn(3, 0, 60, 0).NoteOn(3, 0, 60, 0).NoteOn(3, 0, 61, 0).NoteOn(3, 0, 60, 0);
    return t.Case("OwnNotesCloseBeforeInheritedOnes", 4);
}

OpenAcrossCase ClosedTwoPiecesOn() {
    CutTrack t;
    t.Events().NoteOn(7, 0, 72, 100);
    t.Cut().Events().Channel(300, 0xB0, 64, 127).NoteOn(1, 0, 40, 50).NoteOn(1, 0, 40, 0);
    t.Cut().Events().Channel(9, 0xB0, 64, 0).NoteOn(1, 0, 72, 0);
    return t.Case("ClosedTwoPiecesOn", 2);
}

OpenAcrossCase NeverClosedIsDropped() {
    CutTrack t;
    t.Events().NoteOn(7, 0, 72, 100).NoteOn(1, 0, 73, 100);
    t.Cut().Events().Channel(30, 0xB0, 64, 127).NoteOn(1, 0, 73, 0).NoteOn(1, 0, 74, 90);
    t.Cut().Events().Channel(9, 0xB0, 64, 0).NoteOn(1, 0, 74, 0);
    return t.Case("NeverClosedIsDropped", 2);
}

class TrackPiecesOpenAcross : public ::testing::TestWithParam<OpenAcrossCase> {};

TEST_P(TrackPiecesOpenAcross, NotesCloseInTheOrderOneWalkClosesThem) {
    const OpenAcrossCase& c = GetParam();
    const Outcome want = OneWalk(c.body);
    ASSERT_FALSE(want.error);
    EXPECT_EQ(want.notes.size(), c.notes);
    std::size_t rewalked = 1;
    EXPECT_EQ(Joined(c.body, c.starts, &rewalked), want);
    EXPECT_EQ(rewalked, 0u) << "every start was an event with its own status";
}

INSTANTIATE_TEST_SUITE_P(Table, TrackPiecesOpenAcross,
                         ::testing::Values(DeepStackAcrossACut(),
                                           OwnNotesCloseBeforeInheritedOnes(), ClosedTwoPiecesOn(),
                                           NeverClosedIsDropped()),
                         [](const auto& test) { return std::string(test.param.name); });

// Faults in different pieces: the error is the one a walk from the start meets first,
// with its tick counted from the track's start and its byte from the body's.
TEST(TrackPieces, TheFirstFaultInTrackOrderIsTheError) {
    const auto track = [](bool strayInFirst, bool brokenInSecond, bool strayInThird,
                          bool endInSecond) {
        CutTrack t;
        t.Events().NoteOn(100, 0, 60, 90).NoteOn(100, 0, 60, 0);
        if (strayInFirst) {
            t.Events().NoteOn(1, 0, 61, 0);
        }
        t.Cut().Events().Channel(100, 0xB0, 64, 127);
        if (endInSecond) {
            t.Events().EndOfTrack();
        }
        if (brokenInSecond) {
            t.Events().Raw(Bytes{0x00, 0xF4});
        }
        t.Cut().Events().Channel(100, 0xA0, 64, 0);
        if (strayInThird) {
            t.Events().NoteOn(1, 0, 62, 0);
        }
        return t.Case("", 0);
    };
    const struct {
        OpenAcrossCase track;
        std::optional<std::string> error;
    } cases[] = {
        {track(false, false, true, false),
         "Track 5: Note-Off for note 62 at tick 401 has no pending Note-On"},
        {track(false, true, true, false),
         "Track 5, byte 13 of its chunk: unexpected system status byte inside a track"},
        {track(true, true, false, false),
         "Track 5: Note-Off for note 61 at tick 201 has no pending Note-On"},
        {track(false, true, true, true), std::nullopt},  // both after End of Track
    };
    for (const auto& c : cases) {
        const Outcome want = OneWalk(c.track.body);
        EXPECT_EQ(want.error, c.error);
        EXPECT_EQ(Joined(c.track.body, c.track.starts), want);
    }
}

// Good tracks damaged at random, cut at random: broken events, stray Note-Offs, cut-off
// ends, events of garbage.
TEST(TrackPieces, DamagedTracksJoinToWhatOneWalkGives) {
    std::mt19937 random(53);
    int failed = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes body = tests::LongTrackBody(random, 200 + random() % 2000);
        const auto at = [&] { return static_cast<std::ptrdiff_t>(random() % body.size()); };
        switch (random() % 4) {
            case 0:
                body[static_cast<std::size_t>(at())] = static_cast<std::uint8_t>(random());
                break;
            case 1:
                body.resize(static_cast<std::size_t>(at()) + 1);
                break;
            case 2:
                body.insert(body.begin() + at(), {0x00, 0x80, 0x7F, 0x00});
                break;
            default:
                body.insert(body.begin() + at(), 4, static_cast<std::uint8_t>(random()));
                break;
        }
        std::vector<std::size_t> starts{0};
        for (unsigned cuts = body.size() > 1 ? 1 + random() % 8 : 0; cuts != 0; --cuts) {
            starts.push_back(1 + random() % (body.size() - 1));
        }
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        const Outcome want = OneWalk(body);
        ASSERT_EQ(Joined(body, starts), want) << "round " << round;
        failed += want.error ? 1 : 0;
    }
    EXPECT_GT(failed, 50);
    EXPECT_LT(failed, 350);
}

// A piece's start is looked for near its cut: an explicit channel event of two data bytes
// after a one-byte delta and a data byte, a Note-Off only when nothing else is near.
struct StartCase {
    const char* name;
    Bytes body;
    std::optional<std::size_t> start;
};

class TrackPiecesStartNear : public ::testing::TestWithParam<StartCase> {};

TEST_P(TrackPiecesStartNear, FindsAnEventThatCarriesItsOwnStatus) {
    EXPECT_EQ(TrackPieces::StartNear(GetParam().body, 0), GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrackPiecesStartNear,
    ::testing::Values(
        StartCase{"AfterADataByte", {0x40, 0x00, 0xB0, 64, 127, 0x00}, 1},
        // 0x34 is the last byte of the delta 81 34, not a delta of its own.
        StartCase{"NotTheEndOfALongerDelta",
                  {0x35, 0x81, 0x34, 0xB0, 0x40, 0x7F, 0x00, 0x00, 0x90, 0x3C, 0x40, 0x00},
                  7},
        // 0x80 could as well be the first byte of a two-byte delta.
        StartCase{"NoteOnBeforeNoteOff", {0x00, 0x10, 0x80, 60, 0, 0x05, 0x90, 60, 100, 0x00}, 5},
        StartCase{"NoteOffWhenNothingElse", {0x00, 0x10, 0x80, 60, 0, 0x05}, 1},
        StartCase{"NotAOneDataByteEvent", {0x00, 0x10, 0xC0, 5, 0x05, 0x10}, std::nullopt},
        StartCase{"OnlyRunningStatus", Bytes(64, 0x20), std::nullopt},
        StartCase{"NotPastTheEnd", {0x00, 0x10, 0x90, 60}, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// Cut into about equal parts; a cut with no start near it is left out.
TEST(TrackPieces, StartsAreNearTheCutsAndRising) {
    std::mt19937 random(59);
    const Bytes body = tests::LongTrackBody(random, 100000);
    const std::vector<std::size_t> starts = TrackPieces::Starts(body, 8);
    ASSERT_EQ(starts.size(), 8u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i], body.size() / 8 * i);
        EXPECT_LT(starts[i], body.size() / 8 * i + TrackPieces::kSearchBytes);
    }
    EXPECT_EQ(TrackPieces::Starts(Bytes(100000, 0x20), 8), std::vector<std::size_t>{0});
}

}  // namespace
}  // namespace vandor::keyfall
