#pragma once

// Runs AppendTrackNotes over several tracks of a song, on worker threads beside the calling
// one when the song is long enough to pay for starting them, or all on the calling thread.
// On threads a long track is cut into pieces (TrackPieces), so one track alone spreads over
// them too.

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
    // Bytes of a piece a long track is cut into on threads: enough pieces that a thread
    // slowed by the machine's other work holds the rest up little, few enough that
    // joining them costs nothing to speak of.
    static constexpr std::size_t kPieceBytes = std::size_t{128} << 10;

    // How many threads walk tracks of `totalBytes` in all on a machine of
    // `hardwareThreads`: 1, the calling thread alone, for most songs.
    static std::size_t ThreadsFor(std::size_t totalBytes, std::size_t hardwareThreads);

    // How many pieces a track of `bytes` is cut into when walked on threads.
    static std::size_t PiecesFor(std::size_t bytes);

    // Walks every job, each into its own list, and returns once all are done. A job that
    // throws keeps the exception in `error`, and the others still run; its list then holds
    // the notes before the failure, or none.
    static void WalkAll(std::span<TrackNotesJob> jobs, float secondsPerTick);
};

}  // namespace vandor::keyfall
