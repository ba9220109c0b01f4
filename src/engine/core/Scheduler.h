#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "platform/Clock.h"

namespace vandor::engine {

using RoutineId = std::uint64_t;
inline constexpr RoutineId kNoRoutine = 0;

// The frame scheduler: runs routines until they wait, and resumes them once per
// frame when their wait is over. The first step of a routine runs inside Start.
class Scheduler {
  public:
    explicit Scheduler(const platform::Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine to its first wait. Returns kNoRoutine when it finished
    // in that first step.
    RoutineId Start(Routine routine);
    // Ends the routine and destroys its frame; a routine stopping itself ends at
    // its next wait.
    void Stop(RoutineId id);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    std::size_t RunningCount() const;

    // Resumes every routine whose wait is over. Call once per frame, after the
    // clock has advanced.
    void Tick();

  private:
    struct Entry;

    void Resume(Entry& entry);
    void Arm(Entry& entry);
    bool IsDue(const Entry& entry) const;
    void Compact();

    const platform::Clock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
    bool ticking_ = false;
};

// Owns a running routine: stopping it when the owner goes away or starts another.
class ScopedRoutine {
  public:
    ScopedRoutine() = default;
    ~ScopedRoutine() { Stop(); }
    ScopedRoutine(const ScopedRoutine&) = delete;
    ScopedRoutine& operator=(const ScopedRoutine&) = delete;

    void Start(Scheduler& scheduler, Routine routine) {
        Stop();
        scheduler_ = &scheduler;
        id_ = scheduler.Start(std::move(routine));
    }
    void Stop() {
        if (scheduler_ != nullptr && id_ != kNoRoutine) {
            scheduler_->Stop(id_);
        }
        id_ = kNoRoutine;
    }
    bool IsRunning() const { return scheduler_ != nullptr && scheduler_->IsRunning(id_); }

  private:
    Scheduler* scheduler_ = nullptr;
    RoutineId id_ = kNoRoutine;
};

}  // namespace vandor::engine
