#include "loading/TrackNotesWalker.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "loading/MidiTrackNotes.h"
#include "loading/TrackPieces.h"

// The browser build has no threads unless it is compiled for them; there the calling thread
// walks every track.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define KEYFALL_TRACK_THREADS 1
#include <barrier>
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

#if KEYFALL_TRACK_THREADS

// A walk on threads in two rounds. In the first, the threads take tasks as they come free:
// whole tracks, pieces of cut ones, and the room each cut track's list needs. Between the
// rounds one thread joins each cut track's pieces; in the second, each thread converts the
// pieces it walked, still in its cache, straight into their places in the list, then helps
// with those of the others.
class ThreadedWalk {
  public:
    ThreadedWalk(std::span<TrackNotesJob> jobs, float secondsPerTick)
        : jobs_(jobs), secondsPerTick_(secondsPerTick), cut_(jobs.size()), notes_(jobs.size()) {
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            Plan(j);
        }
        // The room first, then the longest walks, so no thread is left with a long one
        // after the rest are done.
        std::stable_sort(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.kind == Kind::Room ? b.kind != Kind::Room
                                        : b.kind != Kind::Room && a.bytes > b.bytes;
        });
    }

    void Run(std::size_t threads) {
        threads = std::max<std::size_t>(1, std::min(threads, tasks_.size()));
        walkedBy_.assign(tasks_.size(), 0);
        converted_ = std::make_unique<std::atomic<bool>[]>(tasks_.size());
        Rounds rounds(static_cast<std::ptrdiff_t>(threads), JoinRound{this});
        {
            std::vector<std::jthread> workers;
            workers.reserve(threads - 1);
            for (std::size_t t = 1; t < threads; ++t) {
                try {
                    workers.emplace_back([this, t, &rounds] { Work(t, rounds); });
                } catch (...) {
                    // No more threads to be had: the ones running and this one share the
                    // tasks, and the rounds wait for no more.
                    rounds.arrive_and_drop();
                }
            }
            Work(0, rounds);
        }  // joins the workers, after which their results are visible here
        FinishCutTracks();
    }

  private:
    enum class Kind { Whole, Piece, Room };
    struct Task {
        Kind kind;
        std::size_t job;
        std::size_t piece;
        std::size_t bytes;
    };

    void Plan(std::size_t j) {
        const std::span<const std::uint8_t> body = jobs_[j].body;
        std::vector<std::size_t> starts =
            TrackPieces::Starts(body, TrackNotesWalker::PiecesFor(body.size()));
        if (starts.size() < 2) {
            tasks_.push_back({Kind::Whole, j, 0, body.size()});
            return;
        }
        for (std::size_t p = 0; p < starts.size(); ++p) {
            const std::size_t end = p + 1 < starts.size() ? starts[p + 1] : body.size();
            tasks_.push_back({Kind::Piece, j, p, end - starts[p]});
        }
        cut_[j] = std::make_unique<TrackPieces>(body, jobs_[j].track, std::move(starts));
        tasks_.push_back({Kind::Room, j, 0, 0});
    }

    // What runs between the rounds.
    struct JoinRound {
        ThreadedWalk* walk;
        void operator()() noexcept { walk->JoinCutTracks(); }
    };
    using Rounds = std::barrier<JoinRound>;

    void Work(std::size_t thread, Rounds& rounds) {
        for (std::size_t i = next_.fetch_add(1, std::memory_order_relaxed); i < tasks_.size();
             i = next_.fetch_add(1, std::memory_order_relaxed)) {
            RunTask(tasks_[i]);
            walkedBy_[i] = thread;
        }
        rounds.arrive_and_wait();
        // Its own pieces first, then whatever a slower thread has not reached.
        for (std::size_t i = 0; i < tasks_.size(); ++i) {
            if (walkedBy_[i] == thread) {
                Convert(i);
            }
        }
        for (std::size_t i = tasks_.size(); i-- > 0;) {
            Convert(i);
        }
    }

    void Convert(std::size_t i) {
        const Task& task = tasks_[i];
        if (task.kind != Kind::Piece || converted_[i].exchange(true, std::memory_order_relaxed)) {
            return;
        }
        if (!jobs_[task.job].error) {
            cut_[task.job]->Convert(task.piece, secondsPerTick_, jobs_[task.job].notes.data());
        }
    }

    void RunTask(const Task& task) {
        TrackNotesJob& job = jobs_[task.job];
        switch (task.kind) {
            case Kind::Whole:
                Walk(job, secondsPerTick_);
                break;
            case Kind::Piece:
                cut_[task.job]->Walk(task.piece);
                break;
            case Kind::Room:
                // The list was reserved for the most notes the track can hold; filling it
                // here, while the pieces are walked, keeps the writing off the join.
                job.notes.resize(job.notes.capacity());
                break;
        }
    }

    // Between the rounds, on one thread while the others wait.
    void JoinCutTracks() {
        for (std::size_t j = 0; j < jobs_.size(); ++j) {
            if (!cut_[j]) {
                continue;
            }
            try {
                notes_[j] = cut_[j]->Join();
                if (jobs_[j].notes.size() < notes_[j]) {
                    jobs_[j].notes.resize(notes_[j]);
                }
            } catch (...) {
                jobs_[j].error = std::current_exception();
            }
        }
    }

    void FinishCutTracks() {
        for (std::size_t j = 0; j < jobs_.size(); ++j) {
            if (cut_[j]) {
                jobs_[j].notes.resize(jobs_[j].error ? 0 : notes_[j]);
            }
        }
    }

    std::span<TrackNotesJob> jobs_;
    float secondsPerTick_;
    std::vector<std::unique_ptr<TrackPieces>> cut_;  // for each job, its pieces if cut
    std::vector<std::size_t> notes_;                 // for each cut job, its note count
    std::vector<Task> tasks_;
    std::vector<std::size_t> walkedBy_;               // for each task, the thread that ran it
    std::unique_ptr<std::atomic<bool>[]> converted_;  // for each task, whether it is taken
    std::atomic<std::size_t> next_{0};
};

#endif

}  // namespace

std::size_t TrackNotesWalker::ThreadsFor(std::size_t totalBytes, std::size_t hardwareThreads) {
    const std::size_t wanted =
        std::min({totalBytes / kBytesPerThread, hardwareThreads, kMaxThreads});
    return std::max<std::size_t>(wanted, 1);
}

std::size_t TrackNotesWalker::PiecesFor(std::size_t bytes) {
    return std::max<std::size_t>(bytes / kPieceBytes, 1);
}

void TrackNotesWalker::WalkAll(std::span<TrackNotesJob> jobs, float secondsPerTick) {
    std::size_t totalBytes = 0;
    for (const TrackNotesJob& job : jobs) {
        totalBytes += job.body.size();
    }
    const std::size_t threads = ThreadsFor(totalBytes, HardwareThreads());
    if (threads == 1) {
        for (TrackNotesJob& job : jobs) {
            Walk(job, secondsPerTick);
        }
        return;
    }
#if KEYFALL_TRACK_THREADS
    ThreadedWalk(jobs, secondsPerTick).Run(threads);
#endif
}

}  // namespace vandor::keyfall
