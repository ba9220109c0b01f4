#include "loading/TrackNotesWalker.h"

#include <algorithm>
#include <atomic>
#include <numeric>

#include "loading/MidiTrackNotes.h"

// The browser build has no threads unless it is compiled for them; there the calling thread
// walks every track.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define KEYFALL_TRACK_THREADS 1
#include <system_error>
#include <thread>
#else
#define KEYFALL_TRACK_THREADS 0
#endif

namespace vandor::keyfall {

namespace {

void Walk(TrackNotesJob& job, float secondsPerTick) {
    try {
        AppendTrackNotes(job.body, job.track, secondsPerTick, job.notes);
    } catch (...) {
        job.error = std::current_exception();
    }
}

std::size_t HardwareThreads() {
#if KEYFALL_TRACK_THREADS
    return std::thread::hardware_concurrency();
#else
    return 1;
#endif
}

}  // namespace

std::size_t TrackNotesWalker::ThreadsFor(std::size_t totalBytes, std::size_t tracks,
                                         std::size_t hardwareThreads) {
    const std::size_t wanted =
        std::min({totalBytes / kBytesPerThread, tracks, hardwareThreads, kMaxThreads});
    return std::max<std::size_t>(wanted, 1);
}

void TrackNotesWalker::WalkAll(std::span<TrackNotesJob> jobs, float secondsPerTick) {
    std::size_t totalBytes = 0;
    for (const TrackNotesJob& job : jobs) {
        totalBytes += job.body.size();
    }
    const std::size_t threads = ThreadsFor(totalBytes, jobs.size(), HardwareThreads());
    if (threads == 1) {
        for (TrackNotesJob& job : jobs) {
            Walk(job, secondsPerTick);
        }
        return;
    }
#if KEYFALL_TRACK_THREADS
    // The longest tracks first, so no thread is left with a long one after the rest are
    // done.
    std::vector<std::size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return jobs[a].body.size() > jobs[b].body.size();
    });
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < order.size();
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            Walk(jobs[order[i]], secondsPerTick);
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(threads - 1);
        try {
            for (std::size_t t = 1; t < threads; ++t) {
                workers.emplace_back(work);
            }
        } catch (const std::system_error&) {
            // No more threads to be had: the ones running and this one share the jobs.
        }
        work();
    }  // joins the workers, after which their jobs' results are visible here
#endif
}

}  // namespace vandor::keyfall
