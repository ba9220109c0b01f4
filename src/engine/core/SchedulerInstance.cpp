/*
 * Attaches its scheduler to the context's frame loop, and detaches it before stopping the routines
 * it still holds.
 */
#include "engine/core/SchedulerInstance.h"

namespace vandor::engine {

SchedulerInstance::SchedulerInstance(GameContext& context)
    : context_(context), scheduler_(context.Clock()) {
    context_.AttachScheduler(scheduler_);
}

SchedulerInstance::~SchedulerInstance() {
    context_.DetachScheduler(scheduler_);
    scheduler_.StopAll();
}

}  // namespace vandor::engine
