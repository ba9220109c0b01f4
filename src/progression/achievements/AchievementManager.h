#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "progression/achievements/Achievement.h"
#include "progression/achievements/AchievementModel.h"
#include "progression/achievements/Operator.h"
#include "progression/achievements/Property.h"
#include "progression/achievements/PropertyModel.h"

namespace vandor::achievement {

// Holds the properties, the operators (shared by ID between achievements) and the
// achievements, and passes a property's change on to them. Until Initialize it holds
// nothing: queries answer empty, additions are ignored. Bad input is logged and skipped.
class AchievementManager {
  public:
    static constexpr std::size_t kAchievementCapacity = 50;
    static constexpr std::size_t kTagCapacity = 20;
    static constexpr std::size_t kOperatorCapacity = 50;
    static constexpr std::size_t kPropertyCapacity = 10;

    template <typename T>
    using ByID = std::unordered_map<std::string, std::unique_ptr<T>>;

    AchievementManager();
    ~AchievementManager();
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // New collections (the old ones go), then every property and every achievement in order.
    void Initialize(const std::vector<PropertyModel>& properties,
                    const std::vector<AchievementModelRef>& achievements);
    bool IsInitialized() const { return initialized_; }
    void InitializeProperties(const std::vector<PropertyModel>& list);
    void InitializeAchievements(const std::vector<AchievementModelRef>& list);

    // The property made from `model`, or the one already under its ID; none without data.
    Property* AddAchievementProperty(const PropertyModel* model);
    Property* GetProperty(const std::string& id);
    // -1 for an unknown property.
    int GetPropertyValue(const std::string& id);
    void SetPropertyValue(const std::string& propertyID, int value);
    void SetPropertyValue(const std::vector<std::string>& ids, const std::vector<int>& values);
    // `noCallback` is kept for callers; the change is announced either way.
    void IncreaseAchievementProperty(const std::string& propertyID, int value,
                                     bool noCallback = false);
    std::vector<PropertyModel> GetAllPropertiesData() const;
    void ResetPropertiesByTag(const std::string& tag);

    // Names the condition (property, expression, target) and returns the operator of that
    // name, made on first use; none without data or when the property is unknown.
    Operator* AddOperator(OperatorModel* model);

    void AddAchievement(AchievementModelRef model);
    Achievement* GetAchievement(const std::string& id);
    // 0 to 1 for the conditions' share done; an operator not done counts its value's part
    // of the target.
    float GetAchievementProgress(const std::string& id) const;
    std::vector<AchievementModelRef> GetAllAchievementsData() const;
    // Empty tag: the untagged achievements; otherwise those whose tag contains it.
    std::vector<AchievementModelRef> GetAllAchievementsDataWithTag(const std::string& tag) const;
    void MarkAchievementAsUnlocked(const std::string& id);
    void MarkAchievementAsClaimed(const std::string& id);
    // Locked and unclaimed again, with the properties of their conditions back at the start.
    void ResetAchievementsByTag(const std::string& tag);
    std::vector<AchievementModelRef> CheckAllAchievements() { return {}; }

    const ByID<Achievement>& Achievements() const { return collections_->achievements; }
    const ByID<Operator>& Operators() const { return collections_->operators; }
    const ByID<Property>& Properties() const { return collections_->properties; }

    engine::Event<Achievement&>& OnAchievementUnlocked() { return onAchievementUnlocked_; }

  private:
    // Declared so that achievements go before the operators they listen to, and operators
    // before the properties they watch.
    struct Collections {
        Collections();
        std::vector<std::string> propertiesIDs;
        ByID<Property> properties;
        std::unordered_map<std::string, std::vector<Property*>> propertiesByTag;
        std::vector<std::string> operatorsIDs;
        ByID<Operator> operators;
        std::vector<std::string> achievementsIDs;
        ByID<Achievement> achievements;
        std::unordered_map<std::string, std::vector<Achievement*>> achievementsByTag;
    };

    Property* FindProperty(const std::string& id) const;
    Achievement* FindAchievement(const std::string& id) const;
    void OnAchievementCompleted(Achievement& achievement);

    std::unique_ptr<Collections> collections_;
    bool initialized_ = false;
    engine::Event<Achievement&> onAchievementUnlocked_;
};

}  // namespace vandor::achievement
