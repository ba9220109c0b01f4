/*
 * Holds the chain that turns property values into unlocked achievements and answers queries about
 * it by ID or tag. Initialize fills fresh collections, properties first, because an operator can
 * only be made for a property that is already present. From then on a new property value reaches
 * the operators watching it, and an achievement that completes comes back through
 * OnAchievementCompleted, which raises the manager's own event. The maps own the objects, while
 * the ID vectors keep the order of adding and the tag lists hold plain pointers into the same
 * collections.
 */
#include "progression/achievements/AchievementManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"

namespace vandor::achievement {

using engine::Log;

// The capacities are only hints that spare early rehashing and regrowth; a 51st achievement is
// stored like the others.
AchievementManager::Collections::Collections() {
    propertiesIDs.reserve(kPropertyCapacity);
    properties.reserve(kPropertyCapacity);
    operatorsIDs.reserve(kOperatorCapacity);
    operators.reserve(kOperatorCapacity);
    achievementsIDs.reserve(kAchievementCapacity);
    achievements.reserve(kAchievementCapacity);
    achievementsByTag.reserve(kTagCapacity);
}

// An empty set exists from the start, so the accessors that return the maps by reference have
// something to refer to before Initialize.
AchievementManager::AchievementManager() : collections_(std::make_unique<Collections>()) {}

AchievementManager::~AchievementManager() = default;

// Running this again replaces the whole set, so every Property, Operator or Achievement pointer
// handed out earlier dangles afterwards. Listeners of the unlock event stay, since that event
// lives outside the collections.
void AchievementManager::Initialize(const std::vector<PropertyModel>& properties,
                                    const std::vector<AchievementModelRef>& achievements) {
    collections_ = std::make_unique<Collections>();
    // Set before the two calls below, because the add methods return at once while it is false and
    // would leave the collections empty.
    initialized_ = true;
    InitializeProperties(properties);
    InitializeAchievements(achievements);
}

void AchievementManager::InitializeProperties(const std::vector<PropertyModel>& list) {
    for (const PropertyModel& model : list) {
        AddAchievementProperty(&model);
    }
}

void AchievementManager::InitializeAchievements(const std::vector<AchievementModelRef>& list) {
    for (const AchievementModelRef& model : list) {
        AddAchievement(model);
    }
}

// Properties -------------------------------------------------------------------------------

Property* AchievementManager::FindProperty(const std::string& id) const {
    const auto found = collections_->properties.find(id);
    return found != collections_->properties.end() ? found->second.get() : nullptr;
}

// The first property under an ID wins: a second model with the same ID changes nothing, even if
// its initial value or tag differs.
Property* AchievementManager::AddAchievementProperty(const PropertyModel* model) {
    if (!initialized_) {
        return nullptr;
    }
    if (model == nullptr) {
        Log::Warning("Trying to add new achievement property with NULL data, returning NULL");
        return nullptr;
    }
    if (Property* existing = FindProperty(model->ID)) {
        Log::Info(
            "Trying to add new achievement property, but the collection already contains the "
            "same property: " +
            model->ID + ", returning existed one.");
        return existing;
    }
    // The plain pointer is taken before ownership moves into the map. It stays valid when the map
    // rehashes, because only the unique_ptr is stored there and the property itself stays where it
    // is on the heap.
    auto created = std::make_unique<Property>(*model);
    Property* property = created.get();
    collections_->properties.emplace(model->ID, std::move(created));
    // The unordered map has no stable order, so this list is what lets GetAllPropertiesData return
    // properties in the order they were added.
    collections_->propertiesIDs.push_back(model->ID);
    if (!model->tag.empty()) {
        // try_emplace gives back the tag's existing list or a new empty one, so the reserve is
        // done just once per tag.
        auto [list, added] = collections_->propertiesByTag.try_emplace(model->tag);
        if (added) {
            list->second.reserve(kPropertyCapacity);
        }
        list->second.push_back(property);
    }
    return property;
}

Property* AchievementManager::GetProperty(const std::string& id) {
    if (!initialized_) {
        return nullptr;
    }
    Property* property = FindProperty(id);
    if (property == nullptr) {
        Log::Warning("Could NOT found achievement property: " + id + ", returning null...");
    }
    return property;
}

// The same -1 is returned before Initialize and for an unknown ID; IsInitialized tells the two
// apart.
int AchievementManager::GetPropertyValue(const std::string& id) {
    if (!initialized_) {
        return -1;
    }
    const Property* property = FindProperty(id);
    if (property == nullptr) {
        Log::Info("Trying to get value of not-existing property: " + id + " returning -1");
        return -1;
    }
    return property->Value();
}

void AchievementManager::SetPropertyValue(const std::string& propertyID, int value) {
    if (!initialized_) {
        return;
    }
    Property* property = FindProperty(propertyID);
    if (property == nullptr) {
        Log::Info("Trying to set value of not-existing property: " + propertyID + ", skipping...");
        return;
    }
    property->SetValue(value);
}

void AchievementManager::SetPropertyValue(const std::vector<std::string>& ids,
                                          const std::vector<int>& values) {
    // Checked before the loop, so lists of different length change no property at all. An unknown
    // ID inside lists of equal length only loses its own entry.
    if (ids.size() != values.size()) {
        Log::Error(fmt::format(
            "Size mismatched: List of properties ({0}) and list of values ({1}) are not "
            "identical in size, skipping...",
            ids.size(), values.size()));
        return;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SetPropertyValue(ids[i], values[i]);
    }
}

void AchievementManager::IncreaseAchievementProperty(const std::string& propertyID, int value,
                                                     bool /*noCallback*/) {
    if (!initialized_) {
        return;
    }
    Property* property = FindProperty(propertyID);
    if (property == nullptr) {
        Log::Info("Trying to increase value of not-existing property: " + propertyID +
                  ", skipping...");
        return;
    }
    // A counter stops at the ends of its range rather than wrapping round.
    const std::int64_t sum = std::int64_t{property->Value()} + value;
    // The sum is made in 64 bits, as adding in int could overflow before the clamp saw it:
    // 2147483647 plus 1 becomes 2147483648 and is cut back to 2147483647. A negative amount lowers
    // the value, so 3 with -5 passes on -2.
    property->SetValue(static_cast<int>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

std::vector<PropertyModel> AchievementManager::GetAllPropertiesData() const {
    std::vector<PropertyModel> all;
    if (!initialized_) {
        return all;
    }
    all.reserve(collections_->propertiesIDs.size());
    for (const std::string& id : collections_->propertiesIDs) {
        // The result is used without a null check because an ID enters this list in the same call
        // that puts its property in the map, and nothing here erases either. Code that removes a
        // property must update both, and the tag list too.
        all.push_back(FindProperty(id)->Data());
    }
    return all;
}

// The tag must match exactly. Untagged properties are in no list, so an empty tag resets nothing.
void AchievementManager::ResetPropertiesByTag(const std::string& tag) {
    if (!initialized_) {
        return;
    }
    const auto found = collections_->propertiesByTag.find(tag);
    if (found == collections_->propertiesByTag.end()) {
        return;
    }
    for (Property* property : found->second) {
        property->Reset();
    }
}

// Operators --------------------------------------------------------------------------------

Operator* AchievementManager::AddOperator(OperatorModel* model) {
    if (!initialized_) {
        return nullptr;
    }
    if (model == nullptr) {
        Log::Error("Trying to add new operator with NULL data, returning NULL...");
        return nullptr;
    }
    // The ID is written into the caller's model and doubles as the sharing key: property "life",
    // expression ">" and target 0 give "life>0". A second condition with the same three parts gets
    // the operator already stored. It is set before the property lookup, so the model carries its
    // ID even when no operator can be made.
    model->ID = model->propertyID + model->expressionString + std::to_string(model->targetValue);
    const auto existing = collections_->operators.find(model->ID);
    if (existing != collections_->operators.end()) {
        return existing->second.get();
    }
    Property* property = FindProperty(model->propertyID);
    if (property == nullptr) {
        Log::Info("Could not find property: " + model->propertyID + ", can't add operator..." +
                  model->ID);
        return nullptr;
    }
    auto created = std::make_unique<Operator>(model, property);
    Operator* op = created.get();
    collections_->operators.emplace(model->ID, std::move(created));
    collections_->operatorsIDs.push_back(model->ID);
    return op;
}

// Achievements -----------------------------------------------------------------------------

Achievement* AchievementManager::FindAchievement(const std::string& id) const {
    const auto found = collections_->achievements.find(id);
    return found != collections_->achievements.end() ? found->second.get() : nullptr;
}

void AchievementManager::AddAchievement(AchievementModelRef model) {
    if (!initialized_) {
        return;
    }
    if (!model) {
        Log::Warning("Trying to add new achievement with NULL data, skipping...");
        return;
    }
    if (FindAchievement(model->ID) != nullptr) {
        Log::Info(
            "Trying to add new achievement, but the collection already contains the same "
            "property: " +
            model->ID);
        return;
    }
    // When creation fails the record is not stored under its ID, so a later record with that ID
    // can still be added.
    std::unique_ptr<Achievement> created = Achievement::Create(model, this);
    if (!created) {
        return;
    }
    Achievement* achievement = created.get();
    // Capturing this relies on the achievement being owned by this manager, which can be neither
    // copied nor moved.
    achievement->OnAchievementCompleted().Subscribe(
        [this](Achievement& completed) { OnAchievementCompleted(completed); });
    collections_->achievements.emplace(model->ID, std::move(created));
    collections_->achievementsIDs.push_back(model->ID);
    // Listed by tag so that a reset by tag finds them.
    if (!model->tag.empty()) {
        collections_->achievementsByTag[model->tag].push_back(achievement);
    }
}

// Relays each achievement's completion through one event, so a listener subscribes once and also
// hears achievements added later.
void AchievementManager::OnAchievementCompleted(Achievement& achievement) {
    Log::Info("Achievement Completed: " + achievement.DisplayName());
    onAchievementUnlocked_.Raise(achievement);
}

Achievement* AchievementManager::GetAchievement(const std::string& id) {
    if (!initialized_) {
        return nullptr;
    }
    Achievement* achievement = FindAchievement(id);
    if (achievement == nullptr) {
        Log::Info("Could NOT found achievement: " + id + ", returning null...");
    }
    return achievement;
}

float AchievementManager::GetAchievementProgress(const std::string& id) const {
    if (!initialized_) {
        return 0.0f;
    }
    const Achievement* achievement = FindAchievement(id);
    if (achievement == nullptr || !achievement->Data()->listConditions ||
        achievement->Data()->listConditions->empty()) {
        return 0.0f;
    }
    const std::vector<Operator*>& operators = achievement->Operators();
    // The share comes from the number of conditions, not of operators, so a condition that has no
    // operator adds nothing instead of enlarging the others. With two conditions of target 10, one
    // done and the other at 5, the result is 0.5 + 0.5 * 0.5 = 0.75.
    const float share = 1.0f / static_cast<float>(achievement->Data()->listConditions->size());
    float progress = 0.0f;
    for (const Operator* op : operators) {
        if (op->IsCompleted()) {
            // A completed operator counts one full share whatever its value, so 30 against a
            // target of 10 does not count three times.
            progress += share;
        } else if (op->TargetValue() != 0) {
            // A zero target has no part to show until it is met.
            progress += share * (static_cast<float>(op->CurrentValue()) /
                                 static_cast<float>(op->TargetValue()));
        }
    }
    return progress;
}

std::vector<AchievementModelRef> AchievementManager::GetAllAchievementsData() const {
    std::vector<AchievementModelRef> all;
    if (!initialized_) {
        return all;
    }
    all.reserve(collections_->achievementsIDs.size());
    for (const std::string& id : collections_->achievementsIDs) {
        all.push_back(FindAchievement(id)->Data());
    }
    return all;
}

std::vector<AchievementModelRef> AchievementManager::GetAllAchievementsDataWithTag(
    const std::string& tag) const {
    std::vector<AchievementModelRef> found;
    for (AchievementModelRef& model : GetAllAchievementsData()) {
        // The empty tag needs its own case because find with an empty string succeeds at position
        // 0 of any text and would match every achievement. Otherwise a part is enough: "daily"
        // also finds "daily_login".
        const bool matches =
            tag.empty() ? model->tag.empty() : model->tag.find(tag) != std::string::npos;
        if (matches) {
            found.push_back(std::move(model));
        }
    }
    return found;
}

// Sets the flag only: no operator is touched and the unlock event is not raised. An unknown ID is
// passed over without a log line.
void AchievementManager::MarkAchievementAsUnlocked(const std::string& id) {
    if (Achievement* achievement = initialized_ ? FindAchievement(id) : nullptr) {
        achievement->Data()->isUnlocked = true;
    }
}

// Does not look at isUnlocked, so a caller that needs the one before the other must check it.
void AchievementManager::MarkAchievementAsClaimed(const std::string& id) {
    if (Achievement* achievement = initialized_ ? FindAchievement(id) : nullptr) {
        achievement->Data()->isClaimed = true;
    }
}

// Unlike the query by tag, this needs the exact tag. Operators and properties can be shared, so
// achievements outside the tag that depend on the same ones are affected as well.
void AchievementManager::ResetAchievementsByTag(const std::string& tag) {
    if (!initialized_) {
        return;
    }
    const auto found = collections_->achievementsByTag.find(tag);
    if (found == collections_->achievementsByTag.end()) {
        return;
    }
    for (Achievement* achievement : found->second) {
        achievement->Data()->isUnlocked = false;
        achievement->Data()->isClaimed = false;
        // Every operator undone before any property moves, so a reset value that meets one
        // condition cannot unlock the achievement on the others' old state.
        for (Operator* op : achievement->Operators()) {
            op->MarkUndone();
        }
        for (Operator* op : achievement->Operators()) {
            // An operator that was built with an unknown expression watches no property, hence the
            // check. A property named by two conditions is reset once for each.
            if (Property* property = op->WatchedProperty()) {
                property->Reset();
            }
        }
    }
}

}  // namespace vandor::achievement
