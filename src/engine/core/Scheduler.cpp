#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace vandor::engine {

struct Scheduler::Entry {
    RoutineId id = kNoRoutine;
    Routine::Handle handle;
    int armedFrame = 0;
    float deadline = 0.0f;
    bool running = false;
    bool stopRequested = false;

    ~Entry() {
        if (handle) {
            handle.destroy();
        }
    }
};

Scheduler::Scheduler(const platform::Clock& clock) : clock_(clock) {}

Scheduler::~Scheduler() {
    StopAll();
}

RoutineId Scheduler::Start(Routine routine) {
    auto owned = std::make_unique<Entry>();
    owned->id = nextId_++;
    owned->handle = routine.Release();
    if (!owned->handle) {
        return kNoRoutine;
    }
    Entry& entry = *owned;
    entries_.push_back(std::move(owned));
    Resume(entry);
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
    ticking_ = true;
    // Routines started during this tick wait for the next one.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (entry.handle && IsDue(entry)) {
            Resume(entry);
        }
    }
    ticking_ = false;
    Compact();
}

void Scheduler::Resume(Entry& entry) {
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    auto& promise = entry.handle.promise();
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
        auto handle = std::exchange(entry.handle, {});
        handle.destroy();
        return;
    }
    Arm(entry);
}

void Scheduler::Arm(Entry& entry) {
    const auto& promise = entry.handle.promise();
    entry.armedFrame = clock_.FrameCount();
    switch (promise.waitKind) {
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
    if (clock_.FrameCount() <= entry.armedFrame) {
        return false;
    }
    const auto& promise = entry.handle.promise();
    switch (promise.waitKind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return clock_.Time() >= entry.deadline;
        case WaitKind::RealSeconds:
            return clock_.RealtimeSinceStartup() >= entry.deadline;
        case WaitKind::Condition:
            return !promise.condition || promise.condition();
    }
    return true;
}

void Scheduler::Compact() {
    std::vector<std::unique_ptr<Entry>> finished;
    auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                       [](const auto& e) { return static_cast<bool>(e->handle); });
    std::move(split, entries_.end(), std::back_inserter(finished));
    entries_.erase(split, entries_.end());
}

}  // namespace vandor::engine
