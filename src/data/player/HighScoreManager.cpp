/*
 * Finds a song's entry in the profile's list by a linear search on its name and reads or writes
 * one of its two results. A write goes from UpdateHighScore through SetScore into RefreshMetric,
 * which recounts the stars and sends the bus message. List hands out nothing until RefreshMetric
 * has run once with a loaded profile, so lookups before that give 0 and updates are refused.
 */
#include "data/player/HighScoreManager.h"

#include <algorithm>

#include "core/MessageBus.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {

using engine::Log;

HighScoreManager::HighScoreManager(engine::GameContext& context) : context_(context) {}

void HighScoreManager::Initialize() {
    if (isInit_) {
        return;
    }
    // Set before RefreshMetric is called below: that method calls Initialize while the flag is
    // false, so the two would otherwise call each other without end.
    isInit_ = true;
    context_.Get<MessageBus>()
        .Subscribe<MessageBusType::UserPlayRecordChanged,
                   &HighScoreManager::OnUserPlayRecordChanged>(*this);
    RefreshMetric();
}

void HighScoreManager::RefreshMetric() {
    if (!isInit_) {
        Initialize();
        return;
    }
    ProfileHelper& profile = context_.Get<ProfileHelper>();
    if (!profile.IsInit()) {
        // Makes List return null again; the star total keeps its last value.
        attached_ = false;
        Log::Warning(kProfileNotReady);
        return;
    }
    std::vector<ScoreItemModel>* list = profile.ListHighScore();
    if (list == nullptr) {
        Log::Warning(kProfileNotReady);
        return;
    }
    attached_ = true;
    // Stars of 3, 9 and -1 count as 3 + 6 + 0 = 9. The old total is kept so that a new high score
    // with unchanged stars sends no message.
    oldNumStar_ = totalStar_;
    totalStar_ = 0;
    for (const ScoreItemModel& item : *list) {
        totalStar_ += std::clamp(item.highestStar, 0, kMaxStarsPerSong);
    }
    if (totalStar_ != oldNumStar_) {
        context_.Get<MessageBus>().SendMessage(MSG_USER_PLAY_RECORD_CHANGED, false);
    }
}

std::vector<ScoreItemModel>* HighScoreManager::List() const {
    // Fetched again each time: a record replaced by a load must not leave a dangling list.
    if (!isInit_ || !attached_) {
        return nullptr;
    }
    return context_.Get<ProfileHelper>().ListHighScore();
}

int HighScoreManager::GetHighScore(std::string_view levelName, ScoreType type) const {
    const std::vector<ScoreItemModel>* list = List();
    if (list == nullptr) {
        return 0;
    }
    for (const ScoreItemModel& item : *list) {
        if (item.itemName == levelName) {
            return GetScore(item, type);
        }
    }
    return 0;
}

bool HighScoreManager::UpdateHighScore(std::string_view levelName, int scoreValue, ScoreType type) {
    // Without the profile's list there is nowhere to keep a result; the startup order
    // prevents it.
    std::vector<ScoreItemModel>* list = List();
    if (list == nullptr) {
        return false;
    }
    for (ScoreItemModel& item : *list) {
        if (item.itemName == levelName) {
            if (GetScore(item, type) < scoreValue) {
                SetScore(item, type, scoreValue);
                return true;
            }
            return false;
        }
    }
    // A new song is stored whatever its value, even 0. Growing the list can move its entries, so
    // references to them taken earlier must not be used afterwards.
    ScoreItemModel& added = list->emplace_back();
    added.itemName = std::string(levelName);
    SetScore(added, type, scoreValue);
    return true;
}

int HighScoreManager::GetScore(const ScoreItemModel& model, ScoreType type) {
    switch (type) {
        case ScoreType::Score:
            return model.highestScore;
        case ScoreType::Star:
            return model.highestStar;
    }
    return 0;
}

void HighScoreManager::SetScore(ScoreItemModel& model, ScoreType type, int score) {
    switch (type) {
        case ScoreType::Score:
            model.highestScore = score;
            break;
        case ScoreType::Star:
            model.highestStar = score;
            break;
        // An unknown type changes nothing, so the recount is skipped too.
        default:
            return;
    }
    RefreshMetric();
}

const std::vector<ScoreItemModel>& HighScoreManager::GetCurrentHighScoreList() const {
    // Static because the caller gets a reference, which must outlive this call.
    static const std::vector<ScoreItemModel> kNone;
    const std::vector<ScoreItemModel>* list = List();
    return list != nullptr ? *list : kNone;
}

}  // namespace vandor::keyfall
