/*
 * Drives one game's frames and takes its parts down in a fixed order. Tick walks the phases, and
 * RunPhase runs what belongs to each: an update list if the phase has one, then the schedulers.
 * Callbacks may change these lists while they are being walked, so removal only blanks an entry,
 * and blanks are erased once the walk is over.
 */
#include "engine/core/GameContext.h"

#include <algorithm>
#include <stdexcept>

namespace vandor::engine {

namespace {
// The one process-wide pointer: which context Instance() accessors resolve to.
GameContext* current = nullptr;
}  // namespace

GameContext::GameContext(PlatformServices services)
    : services_(services), scheduler_(services.clock) {}

GameContext::~GameContext() {
    // Routines may refer to managers: end them first, then the managers, newest first.
    scheduler_.StopAll();
    for (Scheduler* attached : attachedSchedulers_) {
        if (attached != nullptr) {
            attached->StopAll();
        }
    }
    while (!managerOrder_.empty()) {
        auto last = std::move(managerOrder_.back());
        managerOrder_.pop_back();
        last.reset();
    }
    managers_.clear();
    // Another context may be current by now; its pointer is left alone.
    if (current == this) {
        current = nullptr;
    }
}

// Both update lists draw from one counter, so an id alone tells RemoveUpdate which entry is meant.
UpdateId GameContext::AddUpdate(std::function<void()> update) {
    updates_.push_back({nextUpdateId_, std::move(update)});
    return nextUpdateId_++;
}

UpdateId GameContext::AddLateUpdate(std::function<void()> update) {
    lateUpdates_.push_back({nextUpdateId_, std::move(update)});
    return nextUpdateId_++;
}

// A blanked update no longer runs, even later in the same frame. Its slot stays until its list has
// next been run.
void GameContext::RemoveUpdate(UpdateId id) {
    for (auto* list : {&updates_, &lateUpdates_}) {
        for (auto& update : *list) {
            if (update.id == id) {
                update.run = nullptr;
            }
        }
    }
}

void GameContext::RunUpdates(std::vector<Update>& updates) {
    // Updates added during the loop run from the next frame on.
    const std::size_t count = updates.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (updates[i].run) {
            // Runs a copy, because the callback may remove itself or add updates, which can move
            // the vector's storage.
            auto run = updates[i].run;
            run();
        }
    }
    updates.erase(
        std::remove_if(updates.begin(), updates.end(), [](const Update& u) { return !u.run; }),
        updates.end());
}

void GameContext::Tick() {
    ticking_ = true;
    for (FramePhase phase : kFramePhases) {
        RunPhase(phase);
    }
    ticking_ = false;
    std::erase(attachedSchedulers_, nullptr);
}

// The scheduler count is read afresh each turn, so one attached during a phase still runs in that
// phase, unlike an update added during the loop.
void GameContext::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Update) {
        RunUpdates(updates_);
    } else if (phase == FramePhase::LateUpdate) {
        RunUpdates(lateUpdates_);
    }
    scheduler_.RunPhase(phase);
    // Index, not iterator: a routine may attach or detach a scheduler.
    for (std::size_t i = 0; i < attachedSchedulers_.size(); ++i) {
        if (Scheduler* attached = attachedSchedulers_[i]) {
            attached->RunPhase(phase);
        }
    }
}

// Only the address is kept: the scheduler must be detached before it is destroyed.
void GameContext::AttachScheduler(Scheduler& scheduler) {
    attachedSchedulers_.push_back(&scheduler);
}

void GameContext::DetachScheduler(Scheduler& scheduler) {
    for (auto& attached : attachedSchedulers_) {
        if (attached == &scheduler) {
            attached = nullptr;
        }
    }
    if (!ticking_) {
        std::erase(attachedSchedulers_, nullptr);
    }
}

GameContext& GameContext::Current() {
    if (current == nullptr) {
        throw std::logic_error("no game context is current");
    }
    return *current;
}

bool GameContext::HasCurrent() {
    return current != nullptr;
}

// Scopes nest and must end in reverse order: with A and then B open, ending B makes A's context
// current again.
GameContext::Scope::Scope(GameContext& context) : previous_(current) {
    current = &context;
}

GameContext::Scope::~Scope() {
    current = previous_;
}

}  // namespace vandor::engine
