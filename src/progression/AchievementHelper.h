#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TypedMessage.h"
#include "data/game/AchievementPort.h"
#include "engine/core/GameContext.h"
#include "gameplay/ports/AchievementLog.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/achievements/AchievementModel.h"
#include "progression/achievements/AchievementType.h"
#include "progression/achievements/PropertyModel.h"

namespace vandor::keyfall {

// The game's side of achievements: what the other parts call to count events, reset, list,
// claim and keep achievements. Counting, loading and keeping are inert in this game, so
// every count the game logs has no effect and both dumps are empty; listing, progress,
// claims and the unlock notice drive the engine as it stands.
class AchievementHelper : public engine::Singleton<AchievementHelper>,
                          public AchievementPort,
                          public AchievementLog {
  public:
    static constexpr std::size_t kUnlockedCapacity = 200;
    using Rewards = std::vector<achievement::AchievementRewardModel>;
    using ClaimCallback = std::function<void(const Rewards& rewards)>;

    explicit AchievementHelper(engine::GameContext& context);
    AchievementHelper(const AchievementHelper&) = delete;
    AchievementHelper& operator=(const AchievementHelper&) = delete;

    // Inert.
    void InitializeWithCSV(const std::string& /*propertyData*/,
                           const std::string& /*achievementData*/) override {}
    void LogAchievement(const std::string& /*achievementProperty*/, int /*value*/) override {}
    void ResetAchievementsWithTag(const std::string& /*tag*/) override {}
    void RestoreAchievementDataFromDump(const std::string& /*propertyDump*/,
                                        const std::string& /*unlockedAndClaimedDump*/) {}
    std::string DumpCurrentProperties() override { return {}; }
    std::string DumpUnlockedAndClaimedAchievements() override { return {}; }
    achievement::AchievementModelRef CreateAchievementModel(
        const std::vector<std::string>& /*fields*/) {
        return nullptr;
    }
    std::any Deserialize(std::string_view /*type*/, std::string_view /*text*/) { return {}; }

    // The current value starts at the initial one; `currentValue` is not read.
    static achievement::PropertyModel CreatePropertyModel(std::string ID, int initValue,
                                                          std::string tag, int currentValue);

    // The manager from `listProperties` and `listAchievements`, with the unlock notice.
    void DoInitialize();

    std::vector<achievement::AchievementModelRef> GetListAchievements() const;
    // The daily achievements for RepeatDaily, the untagged ones otherwise.
    std::vector<achievement::AchievementModelRef> GetListAchievements(
        achievement::AchievementType type) const;
    std::vector<std::string> GetUnlockedAchievements() const;
    float GetAchievementProgress(const std::string& id) const;

    // Marks an unlocked achievement claimed and hands its rewards to the callback, once.
    void ClaimAchievement(achievement::AchievementModel& achievement,
                          const ClaimCallback& onAchievementClaimed);
    // Flags the list for the player's attention and reports the unlock.
    void OnAchievementUnlocked(const achievement::Achievement& achievement);

    // Test controls.
    void GMIncreaseAchievementProperty(const std::string& id, int value);
    void GMUnlockAchievement(const std::string& id);

    achievement::AchievementManager& Manager() { return ach_; }
    const achievement::AchievementManager& Manager() const { return ach_; }

    bool isCollect = false;
    bool IsDataChanged = false;
    // The records read from the data files.
    std::vector<achievement::PropertyModel> listProperties;
    std::vector<achievement::AchievementModelRef> listAchievements;

  private:
    void AnnounceDataChanged();

    engine::GameContext& context_;
    achievement::AchievementManager ach_;
    TypedMessage<MessageBusType::AchievementDataChanged> msgAchievementDataChanged_;
    engine::EventToken unlockedToken_ = engine::EventToken::None;
};

}  // namespace vandor::keyfall
