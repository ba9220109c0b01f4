#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "progression/achievements/AchievementModel.h"

namespace vandor::achievement {

class AchievementManager;
class Operator;

// One goal at run time: unlocked once every one of its operators is done, and never locked
// again by an operator becoming undone (only a reset does that).
class Achievement {
  public:
    // None (logged) without data or manager, or when a condition's operator cannot be had.
    // A record already unlocked gets no operators.
    static std::unique_ptr<Achievement> Create(AchievementModelRef data,
                                               AchievementManager* manager);
    ~Achievement();
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    const AchievementModelRef& Data() const { return data_; }
    const std::string& ID() const { return data_->ID; }
    const std::string& DisplayName() const { return data_->title; }
    const std::string& Description() const { return data_->description; }
    bool IsUnlocked() const { return data_->isUnlocked; }
    bool IsActive() const { return data_->isActive; }
    bool IsHidden() const { return data_->isHidden; }
    int NumOperatorCompleted() const { return operatorCompleted_; }
    int TotalOperator() const { return totalOperator_; }
    // The operator of each condition, in condition order.
    const std::vector<Operator*>& Operators() const { return operators_; }

    // Unlocks when every operator is done; an unlocked achievement is not announced again.
    void TryUnlockAchievement();

    engine::Event<Achievement&>& OnAchievementCompleted() { return onAchievementCompleted_; }

    // Only Create makes one.
    class Key {
        friend class Achievement;
        Key() = default;
    };
    Achievement(Key /*key*/, AchievementModelRef data) : data_(std::move(data)) {}

  private:
    bool Initialize(AchievementManager& manager);

    AchievementModelRef data_;
    std::vector<Operator*> operators_;
    std::vector<std::pair<engine::EventToken, engine::EventToken>> callbacks_;
    int totalOperator_ = 0;
    int operatorCompleted_ = 0;
    engine::Event<Achievement&> onAchievementCompleted_;
};

}  // namespace vandor::achievement
