/*
 * Keeps a list of suspended coroutines and resumes those whose wait has ended, phase by phase.
 * Start takes over a coroutine frame and runs its first step; after each step Arm turns the wait
 * left in the promise into a phase plus a frame or deadline, which IsDue tests on later passes. A
 * routine that finishes, fails or is stopped loses its handle first, and its entry stays listed
 * until Compact drops it. RunPhase holds Compact back while it walks the list by index.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace vandor::engine {

struct Scheduler::Entry {
    RoutineId id = kNoRoutine;
    Routine::Handle handle;
    FramePhase home = FramePhase::Update;
    // The phase of the next resumption: home, or the end of frame for that wait.
    FramePhase waitPhase = FramePhase::Update;
    int armedFrame = 0;
    int dueFrame = 0;
    float deadline = 0.0f;
    bool running = false;
    bool stopRequested = false;

    // Only a routine that is still suspended has a handle here. Resume and Stop clear the handle
    // before destroying the frame, so it is destroyed once.
    ~Entry() {
        if (handle) {
            handle.destroy();
        }
    }
};

// slowInterval_ is declared before nextSlowBeat_, so its default is already set when the first
// beat is computed from it.
Scheduler::Scheduler(const platform::Clock& clock)
    : clock_(clock), nextSlowBeat_(clock.RealtimeSinceStartup() + slowInterval_) {}

Scheduler::~Scheduler() {
    StopAll();
}

RoutineId Scheduler::Start(Routine routine, FramePhase phase) {
    auto owned = std::make_unique<Entry>();
    owned->id = nextId_++;
    owned->home = phase;
    owned->waitPhase = phase;
    owned->handle = routine.Release();
    if (!owned->handle) {
        return kNoRoutine;
    }
    // Entries are held by pointer, so this reference survives the list growing when the first step
    // starts further routines.
    Entry& entry = *owned;
    entries_.push_back(std::move(owned));
    Resume(entry);
    // Read before Compact, which frees the entry of a routine that ended in its first step.
    const RoutineId id = entry.handle ? entry.id : kNoRoutine;
    if (!ticking_) {
        Compact();
    }
    return id;
}

void Scheduler::Stop(RoutineId id) {
    if (id == kNoRoutine) {
        return;
    }
    Routine::Handle doomed;
    for (auto& entry : entries_) {
        if (entry->id == id && entry->handle) {
            if (entry->running) {
                // A coroutine can't be destroyed while it executes, so Resume destroys it once it
                // suspends.
                entry->stopRequested = true;
            } else {
                doomed = std::exchange(entry->handle, {});
            }
            break;
        }
    }
    // Destroyed outside the loop: a frame's destructors may start or stop routines.
    if (doomed) {
        doomed.destroy();
    }
    if (!ticking_) {
        Compact();
    }
}

void Scheduler::StopAll() {
    // Destroying a frame may stop or start other routines; repeat until empty.
    while (!entries_.empty()) {
        // The list is emptied before the frames are destroyed, so destructors that call Start or
        // Stop work on a fresh list, not the one being cleared.
        auto taken = std::move(entries_);
        entries_.clear();
        taken.clear();
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    return id != kNoRoutine && std::any_of(entries_.begin(), entries_.end(), [id](const auto& e) {
               return e->id == id && e->handle && !e->stopRequested;
           });
}

std::size_t Scheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [](const auto& e) { return e->handle && !e->stopRequested; }));
}

void Scheduler::Tick() {
    for (FramePhase phase : kFramePhases) {
        RunPhase(phase);
    }
}

void Scheduler::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Slow && !SlowBeatDue()) {
        return;
    }
    ticking_ = true;
    inPhase_ = true;
    runningPhase_ = phase;
    // Routines started during this phase wait for the next frame (or its end).
    const std::size_t count = entries_.size();
    // Walks by index because a resumed routine may start others, and the growing list would
    // invalidate iterators.
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (entry.handle && entry.waitPhase == phase && IsDue(entry)) {
            Resume(entry);
        }
    }
    if (phase == FramePhase::EndOfFrame) {
        // From now until the frame count moves on, Arm puts new end-of-frame waits off to the next
        // frame.
        endOfFrameDoneFrame_ = clock_.FrameCount();
    }
    inPhase_ = false;
    ticking_ = false;
    Compact();
}

void Scheduler::SetSlowInterval(float seconds) {
    // With an interval of zero, a beat is due on every slow phase.
    slowInterval_ = seconds > 0.0f ? seconds : 0.0f;
    nextSlowBeat_ = clock_.RealtimeSinceStartup() + slowInterval_;
}

bool Scheduler::SlowBeatDue() {
    const float now = clock_.RealtimeSinceStartup();
    if (now < nextSlowBeat_) {
        return false;
    }
    // Beats keep their rhythm, but after a stall they start afresh instead of
    // firing once per frame until caught up.
    nextSlowBeat_ += slowInterval_;
    // With an interval of 1 and a beat due at 10.0, running at 10.3 sets the next to 11.0; running
    // at 13.5 would leave 11.0 in the past, so it becomes 14.5.
    if (nextSlowBeat_ <= now) {
        nextSlowBeat_ = now + slowInterval_;
    }
    return true;
}

void Scheduler::Resume(Entry& entry) {
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    auto& promise = entry.handle.promise();
    // The coroutine has already ended by now; rethrowing is the way to get at the message, and the
    // error goes no further than the log.
    if (promise.failure) {
        try {
            std::rethrow_exception(promise.failure);
        } catch (const std::exception& e) {
            Log::Error("Routine failed: {}", e.what());
        } catch (...) {
            Log::Error("Routine failed with an unknown error");
        }
    }
    if (entry.handle.done() || entry.stopRequested || promise.failure) {
        // The handle is cleared first, so a destructor in the frame that stops this same id finds
        // nothing left to destroy.
        auto handle = std::exchange(entry.handle, {});
        handle.destroy();
        return;
    }
    Arm(entry);
}

void Scheduler::Arm(Entry& entry) {
    const auto& promise = entry.handle.promise();
    entry.armedFrame = clock_.FrameCount();
    // An earlier end-of-frame wait may have moved the routine out of its home phase.
    entry.waitPhase = entry.home;
    switch (promise.waitKind) {
        case WaitKind::EndOfFrame: {
            // Awaited in the update phase of frame 7, the wait is due in frame 7; awaited during
            // or after that frame's end-of-frame phase, it is due in frame 8.
            const bool frameEnded = (inPhase_ && runningPhase_ == FramePhase::EndOfFrame) ||
                                    endOfFrameDoneFrame_ >= entry.armedFrame;
            entry.waitPhase = FramePhase::EndOfFrame;
            entry.dueFrame = frameEnded ? entry.armedFrame + 1 : entry.armedFrame;
            entry.deadline = 0.0f;
            break;
        }
        case WaitKind::GameSeconds:
            entry.deadline = clock_.Time() + promise.waitSeconds;
            break;
        case WaitKind::RealSeconds:
            entry.deadline = clock_.RealtimeSinceStartup() + promise.waitSeconds;
            break;
        case WaitKind::NextFrame:
        case WaitKind::Condition:
            entry.deadline = 0.0f;
            break;
    }
}

bool Scheduler::IsDue(const Entry& entry) const {
    const auto& promise = entry.handle.promise();
    if (promise.waitKind == WaitKind::EndOfFrame) {
        return clock_.FrameCount() >= entry.dueFrame;
    }
    // Keeps a routine armed in an early phase from running again in a later phase of the same
    // frame, even when its wait is zero seconds.
    if (clock_.FrameCount() <= entry.armedFrame) {
        return false;
    }
    switch (promise.waitKind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return clock_.Time() >= entry.deadline;
        case WaitKind::RealSeconds:
            return clock_.RealtimeSinceStartup() >= entry.deadline;
        case WaitKind::Condition:
            // An empty condition counts as met, since calling an empty std::function throws.
            return !promise.condition || promise.condition();
        case WaitKind::EndOfFrame:
            return true;
    }
    return true;
}

void Scheduler::Compact() {
    std::vector<std::unique_ptr<Entry>> finished;
    // The stable partition keeps the remaining routines in the order they were started, which is
    // the order they resume in.
    auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                       [](const auto& e) { return static_cast<bool>(e->handle); });
    std::move(split, entries_.end(), std::back_inserter(finished));
    entries_.erase(split, entries_.end());
}

}  // namespace vandor::engine
