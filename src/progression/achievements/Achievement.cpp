/*
 * Builds an achievement from its record, ties it to the manager's operators and unlocks it once
 * all of them are complete. Create runs Initialize, which subscribes to each operator; their
 * completion callbacks lead to TryUnlockAchievement, which marks the shared record and raises the
 * event. The destructor undoes the subscriptions, so the operators have to outlive the
 * achievement.
 */
#include "progression/achievements/Achievement.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/achievements/Operator.h"

namespace vandor::achievement {

using engine::Log;

std::unique_ptr<Achievement> Achievement::Create(AchievementModelRef data,
                                                 AchievementManager* manager) {
    if (!data) {
        Log::Warning("Trying to create achievement with null data, skipping...");
        return nullptr;
    }
    if (manager == nullptr) {
        Log::Warning("Trying to create achievement without manager, skipping...");
        return nullptr;
    }
    auto achievement = std::make_unique<Achievement>(Key{}, std::move(data));
    // An unlocked record has nothing left to wait for, so it subscribes to no operator.
    if (achievement->data_->isUnlocked) {
        return achievement;
    }
    if (!achievement->Initialize(*manager)) {
        // Dropping the half-built achievement runs its destructor, which removes the callbacks
        // added before the failure.
        return nullptr;
    }
    return achievement;
}

Achievement::~Achievement() {
    // Both lists grow together in Initialize, so one index pairs an operator with its tokens.
    for (std::size_t i = 0; i < callbacks_.size(); ++i) {
        operators_[i]->RemoveCallbacks(callbacks_[i].first, callbacks_[i].second);
    }
}

bool Achievement::Initialize(AchievementManager& manager) {
    if (!data_->listConditions) {
        Log::Warning(fmt::format(
            "List condition for achievement {0} is null, achievement will be created without any "
            "logic",
            data_->ID));
        return true;
    }
    std::vector<OperatorModel>& conditions = *data_->listConditions;
    totalOperator_ = static_cast<int>(conditions.size());
    operators_.reserve(conditions.size());
    for (OperatorModel& condition : conditions) {
        Operator* found = manager.AddOperator(&condition);
        if (found == nullptr) {
            Log::Info("Can NOT find suitable operator, creating Achievement failed for " +
                      data_->ID);
            return false;
        }
        // The callback captures this, which is why the class cannot be copied and has to
        // unsubscribe when destroyed.
        const engine::EventToken done =
            found->SetOperatorCompleteCallBack([this](Operator&) { TryUnlockAchievement(); });
        // An operator becoming undone leaves the achievement as it is.
        const engine::EventToken undone = found->SetOperatorUndoneCallback([](Operator&) {});
        operators_.push_back(found);
        callbacks_.emplace_back(done, undone);
    }
    return true;
}

void Achievement::TryUnlockAchievement() {
    // Counting afresh, not adding one per callback, stays right when an operator completes twice
    // or becomes undone. With 3 conditions and 2 complete, 2 differs from 3 and nothing unlocks.
    operatorCompleted_ =
        static_cast<int>(std::count_if(operators_.begin(), operators_.end(),
                                       [](const Operator* op) { return op->IsCompleted(); }));
    if (data_->isUnlocked || operatorCompleted_ != totalOperator_) {
        return;
    }
    // Set before the event, so a handler that calls back into this method stops at the check
    // above.
    data_->isUnlocked = true;
    onAchievementCompleted_.Raise(*this);
}

}  // namespace vandor::achievement
