#pragma once

#include "engine/core/GameContext.h"
#include "engine/core/Scheduler.h"

namespace vandor::engine {

// A scheduler of a manager's own (the message pump, the lives countdown), run
// by the context's frame loop after the shared one. When it goes, its routines
// end and it leaves the frame loop. Must not outlive its context.
class SchedulerInstance {
  public:
    explicit SchedulerInstance(GameContext& context);
    ~SchedulerInstance();
    SchedulerInstance(const SchedulerInstance&) = delete;
    SchedulerInstance& operator=(const SchedulerInstance&) = delete;

    Scheduler& Get() { return scheduler_; }
    Scheduler* operator->() { return &scheduler_; }

  private:
    GameContext& context_;
    Scheduler scheduler_;
};

}  // namespace vandor::engine
