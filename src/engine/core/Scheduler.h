#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FramePhase.h"
#include "engine/core/Routine.h"
#include "platform/Clock.h"

namespace vandor::engine {

using RoutineId = std::uint64_t;
inline constexpr RoutineId kNoRoutine = 0;

// The frame scheduler: runs routines until they wait, and resumes them once per
// frame, in the phase they were started in, when their wait is over. The first
// step of a routine runs inside Start.
class Scheduler {
  public:
    static constexpr float kDefaultSlowIntervalSeconds = 1.0f;

    explicit Scheduler(const platform::Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine to its first wait. Returns kNoRoutine when it finished
    // in that first step.
    RoutineId Start(Routine routine, FramePhase phase = FramePhase::Update);
    // Ends the routine and destroys its frame; a routine stopping itself ends at
    // its next wait.
    void Stop(RoutineId id);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    std::size_t RunningCount() const;

    // One whole frame: every phase in order. Call once per frame, after the
    // clock has advanced. (The game context runs the phases itself, interleaved
    // with its per-frame updates and the other schedulers.)
    void Tick();
    // Resumes the routines of one phase whose wait is over.
    void RunPhase(FramePhase phase);

    // Real seconds between two beats of the slow phase; the first beat comes one
    // interval after this call (or after the scheduler was made).
    void SetSlowInterval(float seconds);
    float SlowInterval() const { return slowInterval_; }

  private:
    struct Entry;

    void Resume(Entry& entry);
    void Arm(Entry& entry);
    bool IsDue(const Entry& entry) const;
    bool SlowBeatDue();
    void Compact();

    const platform::Clock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
    bool ticking_ = false;
    FramePhase runningPhase_ = FramePhase::Update;
    bool inPhase_ = false;
    // The last frame whose end-of-frame phase ran here.
    int endOfFrameDoneFrame_ = -1;
    float slowInterval_ = kDefaultSlowIntervalSeconds;
    float nextSlowBeat_ = 0.0f;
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
