/*
 * Connects the achievement manager to the rest of the game: list and progress queries pass through
 * to it, while unlocks and claims are turned into reports and a data-changed message. DoInitialize
 * hands the manager its records and subscribes the unlock handler, so it has to run before unlocks
 * can be noticed here. The game manager and the message bus are looked up at each use and skipped
 * when absent, whereas the reports are used without such a check.
 */
#include "progression/AchievementHelper.h"

#include <utility>

#include "core/MessageBus.h"
#include "data/game/GameManager.h"
#include "engine/core/Log.h"
#include "progression/ProgressionReports.h"
#include "records/GameConsts.h"

namespace vandor::keyfall {

using achievement::AchievementModelRef;
using engine::Log;

AchievementHelper::AchievementHelper(engine::GameContext& context) : context_(context) {}

achievement::PropertyModel AchievementHelper::CreatePropertyModel(std::string ID, int initValue,
                                                                  std::string tag,
                                                                  int /*currentValue*/) {
    return achievement::PropertyModel{std::move(ID), initValue, initValue, std::move(tag)};
}

void AchievementHelper::DoInitialize() {
    ach_.Initialize(listProperties, listAchievements);
    // Dropping the previous token first keeps a repeated DoInitialize from leaving two handlers,
    // which would report each unlock twice.
    ach_.OnAchievementUnlocked().Unsubscribe(unlockedToken_);
    unlockedToken_ = ach_.OnAchievementUnlocked().Subscribe(
        [this](achievement::Achievement& unlocked) { OnAchievementUnlocked(unlocked); });
}

std::vector<AchievementModelRef> AchievementHelper::GetListAchievements() const {
    return ach_.GetAllAchievementsData();
}

std::vector<AchievementModelRef> AchievementHelper::GetListAchievements(
    achievement::AchievementType type) const {
    // Any type other than RepeatDaily falls to the empty tag.
    const bool daily = type == achievement::AchievementType::RepeatDaily;
    return ach_.GetAllAchievementsDataWithTag(daily ? GameConsts::ACHIEVEMENT_TAG_DAILY : "");
}

std::vector<std::string> AchievementHelper::GetUnlockedAchievements() const {
    std::vector<std::string> unlocked;
    // Before initialization the result is an empty list with a warning, which a caller cannot tell
    // from having nothing unlocked.
    if (!ach_.IsInitialized()) {
        Log::Warning("All achievements data return as null!");
        return unlocked;
    }
    unlocked.reserve(kUnlockedCapacity);
    for (const AchievementModelRef& model : ach_.GetAllAchievementsData()) {
        if (model->isUnlocked) {
            unlocked.push_back(model->ID);
        }
    }
    return unlocked;
}

float AchievementHelper::GetAchievementProgress(const std::string& id) const {
    return ach_.GetAchievementProgress(id);
}

void AchievementHelper::ClaimAchievement(achievement::AchievementModel& achievement,
                                         const ClaimCallback& onAchievementClaimed) {
    if (achievement.isClaimed) {
        return;
    }
    // The list offers claims for unlocked achievements only; nothing else pays out.
    if (!achievement.isUnlocked) {
        Log::Warning("Achievement {} is not unlocked yet and cannot be claimed", achievement.ID);
        return;
    }
    // The claim is recorded before the callback runs, so a callback that claims the same record
    // again returns at the first check.
    ach_.MarkAchievementAsClaimed(achievement.ID);
    // Also for a record the manager does not hold, so that it cannot pay twice.
    achievement.isClaimed = true;
    if (onAchievementClaimed) {
        // The callback gets a copy, so its rewards stay intact even if it changes the record.
        // Without a callback the record still becomes claimed, but no claim is reported.
        const Rewards rewards = achievement.listReward;
        onAchievementClaimed(rewards);
        context_.Get<ProgressionReports>().LogClaimedAchievement(achievement.title);
    }
    AnnounceDataChanged();
}

void AchievementHelper::OnAchievementUnlocked(const achievement::Achievement& achievement) {
    if (GameManager* manager = context_.Find<GameManager>()) {
        manager->SessionData().needAttentionAchievement = true;
    }
    ProgressionReports& reports = context_.Get<ProgressionReports>();
    reports.LogUnlockAchievement(achievement.ID());
    reports.LogClamiableAchievement(achievement.DisplayName());
    Log::Info("OnAchievementUnlocked");
    AnnounceDataChanged();
}

void AchievementHelper::GMIncreaseAchievementProperty(const std::string& id, int value) {
    LogAchievement(id, value);
    Log::Info("Achievement increased");
}

void AchievementHelper::GMUnlockAchievement(const std::string& id) {
    ach_.MarkAchievementAsUnlocked(id);
    Log::Info("Achievement unlocked");
}

void AchievementHelper::AnnounceDataChanged() {
    if (MessageBus* bus = context_.Find<MessageBus>()) {
        // The message carries no record, so listeners have to read the lists again.
        bus->SendMessage(msgAchievementDataChanged_, false);
    }
}

}  // namespace vandor::keyfall
