#include "loading/TrackNotesWalker.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "loading/LongTrackBody.h"
#include "loading/MidiFile.h"
#include "loading/MidiTrackNotes.h"

namespace vandor::keyfall {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kStep = TrackNotesWalker::kBytesPerThread;

struct ThreadsCase {
    const char* name;
    std::size_t totalBytes;
    std::size_t tracks;
    std::size_t hardwareThreads;
    std::size_t threads;
};

class TrackNotesWalkerThreads : public ::testing::TestWithParam<ThreadsCase> {};

TEST_P(TrackNotesWalkerThreads, StartsAThreadOnlyForEnoughBytesAndTracks) {
    const ThreadsCase& c = GetParam();
    EXPECT_EQ(TrackNotesWalker::ThreadsFor(c.totalBytes, c.tracks, c.hardwareThreads), c.threads);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrackNotesWalkerThreads,
    ::testing::Values(ThreadsCase{"NoTracks", 0, 0, 8, 1},
                      ThreadsCase{"JustUnderTwoThreadsWorth", 2 * kStep - 1, 2, 8, 1},
                      ThreadsCase{"TwoThreadsWorth", 2 * kStep, 2, 8, 2},
                      ThreadsCase{"NoMoreThreadsThanTracks", 100 * kStep, 3, 8, 3},
                      ThreadsCase{"OneLongTrack", 100 * kStep, 1, 8, 1},
                      ThreadsCase{"NoMoreThanTheMachineHas", 100 * kStep, 16, 4, 4},
                      ThreadsCase{"NoMoreThanTheCap", 100 * kStep, 16, 64,
                                  TrackNotesWalker::kMaxThreads},
                      // hardware_concurrency says 0 when it cannot tell.
                      ThreadsCase{"MachineUnknown", 100 * kStep, 16, 0, 1}),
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

// Long tracks of different lengths, some broken, walked together: each job ends as its
// track walked alone would, whichever thread took it, and a broken track stops no other.
TEST(TrackNotesWalker, EveryJobEndsAsItsTrackWalkedAlone) {
    std::mt19937 random(31);
    std::vector<Bytes> bodies;
    for (const std::size_t bytes :
         {3 * kStep, kStep / 2, 2 * kStep, std::size_t{1000}, kStep, 3 * kStep}) {
        bodies.push_back(tests::LongTrackBody(random, bytes));
    }
    // Cut half-way, then a byte no event can go on with.
    bodies[1].resize(bodies[1].size() / 2);
    bodies[1].push_back(0x81);
    bodies[3] = {0x00, 0x90, 60, 100, 0x10, 0x80, 61, 0};  // closes a note never opened
    const float secondsPerTick = 0.5f / 480.0f;

    std::deque<std::vector<NoteData>> lists(bodies.size());
    std::vector<TrackNotesJob> jobs;
    std::size_t totalBytes = 0;
    for (std::size_t t = 0; t < bodies.size(); ++t) {
        jobs.push_back({bodies[t], t, lists[t], nullptr});
        totalBytes += bodies[t].size();
    }
    ASSERT_GT(TrackNotesWalker::ThreadsFor(totalBytes, jobs.size(), 8), 1u);
    TrackNotesWalker::WalkAll(jobs, secondsPerTick);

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
    }
    EXPECT_TRUE(jobs[1].error && jobs[3].error);
    EXPECT_FALSE(jobs[5].notes.empty());
}

}  // namespace
}  // namespace vandor::keyfall
