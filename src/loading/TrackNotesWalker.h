#pragma once

// Runs AppendTrackNotes over several tracks of a song, on worker threads beside the calling
// one when the tracks are long enough to pay for starting them, or all on the calling thread.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "records/NoteData.h"

namespace vandor::keyfall {

// One track to walk: its body and index, the list its notes go to, and after the walk what
// it threw, if anything.
struct TrackNotesJob {
    std::span<const std::uint8_t> body;
    std::size_t track = 0;
    std::vector<NoteData>& notes;
    std::exception_ptr error;
};

class TrackNotesWalker {
  public:
    // Track bytes each thread must have to walk before one more is worth starting: below
    // this, starting and joining a thread costs about what it saves.
    static constexpr std::size_t kBytesPerThread = std::size_t{256} << 10;
    // Threads a walk uses at most, the calling one included.
    static constexpr std::size_t kMaxThreads = 8;

    // How many threads walk tracks of `totalBytes` in all, `tracks` of them, on a machine
    // of `hardwareThreads`: 1, the calling thread alone, for most songs.
    static std::size_t ThreadsFor(std::size_t totalBytes, std::size_t tracks,
                                  std::size_t hardwareThreads);

    // Walks every job, each into its own list, and returns once all are done. A job that
    // throws keeps the exception in `error`, and the others still run.
    static void WalkAll(std::span<TrackNotesJob> jobs, float secondsPerTick);
};

}  // namespace vandor::keyfall
