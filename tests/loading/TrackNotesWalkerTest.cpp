#include "loading/TrackNotesWalker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "loading/LongTrackBody.h"
#include "loading/MidiFile.h"
#include "loading/MidiTrackNotes.h"
#include "loading/TrackPieces.h"

namespace vandor::keyfall {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kStep = TrackNotesWalker::kBytesPerThread;

struct ThreadsCase {
    const char* name;
    std::size_t totalBytes;
    std::size_t hardwareThreads;
    std::size_t threads;
};

class TrackNotesWalkerThreads : public ::testing::TestWithParam<ThreadsCase> {};

TEST_P(TrackNotesWalkerThreads, StartsAThreadOnlyForEnoughBytes) {
    const ThreadsCase& c = GetParam();
    EXPECT_EQ(TrackNotesWalker::ThreadsFor(c.totalBytes, c.hardwareThreads), c.threads);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrackNotesWalkerThreads,
    ::testing::Values(ThreadsCase{"Nothing", 0, 8, 1},
                      ThreadsCase{"JustUnderTwoThreadsWorth", 2 * kStep - 1, 8, 1},
                      ThreadsCase{"TwoThreadsWorth", 2 * kStep, 8, 2},
                      ThreadsCase{"NoMoreThanTheMachineHas", 100 * kStep, 4, 4},
                      ThreadsCase{"NoMoreThanTheCap", 100 * kStep, 64,
                                  TrackNotesWalker::kMaxThreads},
                      // hardware_concurrency says 0 when it cannot tell.
                      ThreadsCase{"MachineUnknown", 100 * kStep, 0, 1}),
    [](const auto& test) { return std::string(test.param.name); });

// What walking one track alone gives: its notes, or its error.
struct Alone {
    std::vector<NoteData> notes;
    std::optional<std::string> error;
};

Alone WalkAlone(const Bytes& body, std::size_t track, float secondsPerTick) {
    Alone result;
    try {
        AppendTrackNotes(body, track, secondsPerTick, result.notes);
    } catch (const MidiFormatError& error) {
        result.error = error.what();
    }
    return result;
}

// A Note-Off of a key LongTrackBody never strikes, `at` bytes in, between two events.
Bytes WithStrayNoteOff(Bytes body, std::size_t at) {
    const std::size_t event = TrackPieces::StartNear(body, at).value();
    body.insert(body.begin() + static_cast<std::ptrdiff_t>(event), {0x00, 0x80, 0x7F, 0x00});
    return body;
}

// Long tracks of different lengths, some broken, walked together: each job ends as its
// track walked alone would, whichever thread took it, and a broken track stops no other.
// The longest are cut into pieces, broken in a late piece, or in two, where the earlier
// fault must win.
TEST(TrackNotesWalker, EveryJobEndsAsItsTrackWalkedAlone) {
    std::mt19937 random(31);
    std::vector<Bytes> bodies;
    for (const std::size_t bytes : {3 * kStep, kStep / 2, 2 * kStep, std::size_t{1000}, kStep,
                                    3 * kStep, 4 * kStep, 4 * kStep}) {
        bodies.push_back(tests::LongTrackBody(random, bytes));
    }
    ASSERT_GE(TrackNotesWalker::PiecesFor(bodies[6].size()), 4u);
    // Cut half-way, then a byte no event can go on with.
    bodies[1].resize(bodies[1].size() / 2);
    bodies[1].push_back(0x81);
    bodies[3] = {0x00, 0x90, 60, 100, 0x10, 0x80, 61, 0};  // closes a note never opened
    bodies[6] = WithStrayNoteOff(bodies[6], 3 * kStep + 100);
    // A system byte where a status goes, in the second piece, before a stray Note-Off.
    bodies[7] = WithStrayNoteOff(bodies[7], 3 * kStep + 100);
    bodies[7][TrackPieces::StartNear(bodies[7], kStep + 100).value() + 1] = 0xF4;
    const float secondsPerTick = 0.5f / 480.0f;

    std::deque<std::vector<NoteData>> lists(bodies.size());
    std::vector<TrackNotesJob> jobs;
    std::size_t totalBytes = 0;
    for (std::size_t t = 0; t < bodies.size(); ++t) {
        // Some lists with room for every note, as the parser makes them, some without.
        if (t % 2 == 0) {
            lists[t].reserve(bodies[t].size() / 6);
        }
        jobs.push_back({bodies[t], t, lists[t], nullptr});
        totalBytes += bodies[t].size();
    }
    ASSERT_GT(TrackNotesWalker::ThreadsFor(totalBytes, 8), 1u);
    TrackNotesWalker::WalkAll(jobs, secondsPerTick);

    std::vector<std::string> errors(bodies.size());
    for (std::size_t t = 0; t < bodies.size(); ++t) {
        const Alone want = WalkAlone(bodies[t], t, secondsPerTick);
        std::optional<std::string> error;
        if (jobs[t].error) {
            try {
                std::rethrow_exception(jobs[t].error);
            } catch (const MidiFormatError& e) {
                error = e.what();
            }
        }
        EXPECT_EQ(error, want.error) << "track " << t;
        if (!want.error) {
            EXPECT_EQ(jobs[t].notes, want.notes) << "track " << t;
        }
        errors[t] = error.value_or("");
    }
    EXPECT_TRUE(jobs[1].error && jobs[3].error);
    EXPECT_THAT(errors[6], HasSubstr("Track 6: Note-Off for note 127 at tick"));
    EXPECT_THAT(errors[7], HasSubstr("unexpected system status byte"));
    EXPECT_FALSE(jobs[5].notes.empty());
}

}  // namespace
}  // namespace vandor::keyfall
