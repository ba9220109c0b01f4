/*
 * Holds the one player record in memory and puts guarded reads and writes in front of it. The host
 * drives the file: InitializeUserData asks it to load, the text comes in through
 * DeserializeUserData, and SaveLocalUserData asks it to write. Setters change the record first and
 * then mark it changed or send a bus message, so a listener reads the new value. Initialize should
 * run before InitializeUserData, because a new record takes the device identifier from it.
 */
#include "data/player/ProfileHelper.h"

#include <utility>

#include "core/MessageBus.h"
#include "data/game/DiamondLedger.h"
#include "data/player/HighScoreManager.h"
#include "data/player/UserDataJson.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {

using engine::Log;

namespace {

// Room reserved up front, not a limit; the list can grow past it.
constexpr std::size_t kHighScoreCapacity = 25;

}  // namespace

ProfileHelper::ProfileHelper(engine::GameContext& context) : context_(context) {}

void ProfileHelper::Initialize(const std::function<void(bool)>& onInitializeCompleted) {
    if (host_ != nullptr) {
        currentDevice_ = host_->DeviceID();
    }
    context_.Get<MessageBus>()
        .Subscribe<MessageBusType::AchievementDataChanged, &ProfileHelper::OnAchivementDataChanged>(
            *this);
    if (onInitializeCompleted) {
        onInitializeCompleted(true);
    }
}

void ProfileHelper::InitializeUserData(const std::function<void(bool)>& onInitializeCompleted) {
    if (host_ != nullptr) {
        host_->LoadLocalUserData();
    } else {
        Log::Warning("The player profile has no game data manager; starting a new player");
        // Empty text is the request for a new player.
        DeserializeUserData(std::string_view());
    }
    // The result is judged by whether a record exists now, not by a return value: the host's load
    // reports nothing here.
    if (!rawUserData_) {
        Log::Error(kUnreadableUserData);
        SetRawUserData(PrepareNewUserData());
    }
    // Set last, so during the load the guarded properties still read 0 and MaxLife still answers
    // kMaxLifeBeforeLoad. A new record made above therefore starts with 20 lives.
    isInit_ = true;
    if (onInitializeCompleted) {
        onInitializeCompleted(true);
    }
}

bool ProfileHelper::DeserializeUserData(std::string_view json) {
    if (json.empty()) {
        SetRawUserData(PrepareNewUserData());
        return true;
    }
    std::optional<UserDataModel> parsed = ParseUserDataModel(json);
    if (!parsed) {
        return false;
    }
    // The stored form carries no missions; empty ones until the manager reads their own file.
    parsed->dailyMissionData = std::make_shared<DailyMissionData>();
    SetRawUserData(std::move(parsed));
    return true;
}

bool ProfileHelper::DeserializeUserData(const PlayerFile::Loaded& loaded) {
    // Refused here because its text is empty, which the other overload would take for a new
    // player. Missing also has empty text, and there a new player is right.
    if (loaded.source == PlayerFile::Source::Unreadable) {
        return false;
    }
    return DeserializeUserData(loaded.text);
}

bool ProfileHelper::ReadsAsUserData(std::string_view text) const {
    return IsUserDataText(text);
}

std::string ProfileHelper::SerializedUserData() const {
    return rawUserData_ ? GetJSONString(*rawUserData_) : std::string();
}

std::string ProfileHelper::GetJSONString(const UserDataModel& record) {
    return WriteRecord(record);
}

std::optional<UserDataModel> ProfileHelper::ParseUserDataModel(std::string_view json) {
    // DeserializeUserData handles empty text before it gets here. A direct caller gets a plain
    // record, without the starting values PrepareNewUserData fills in.
    if (json.empty()) {
        UserDataModel empty;
        empty.listHighscore.reserve(kHighScoreCapacity);
        return empty;
    }
    std::string error;
    std::optional<UserDataModel> record = ReadRecord<UserDataModel>(json, &error);
    if (!record) {
        Log::Warning("The player's record could not be read: {}", error);
    }
    return record;
}

// Skin 0 is both unlocked and selected, so the selection is among the unlocked ones from the
// start. The mission data is a new empty object, so DailyMissionProgressData has something to
// return. Without a host there is no configuration and the diamonds start at 0.
UserDataModel ProfileHelper::PrepareNewUserData() const {
    UserDataModel record;
    record.life = MaxLife();
    record.diamond = host_ != nullptr ? host_->Configuration().firstDiamon : 0;
    record.listHighscore.reserve(kHighScoreCapacity);
    record.lastsyncDevice = currentDevice_;
    record.unlockedSkinGames = {0};
    record.selectedSkinGame = 0;
    record.dailyMissionData = std::make_shared<DailyMissionData>();
    return record;
}

// Replaces the whole record without a bus message and without touching the changed flag. Entries
// of the previous record's lists are gone afterwards, so callers must fetch them again. An empty
// argument leaves the profile without a record.
void ProfileHelper::SetRawUserData(std::optional<UserDataModel> record) {
    rawUserData_ = std::move(record);
    if (rawUserData_) {
        isUserDataInitialized_ = true;
        oldLife_ = rawUserData_->life;
        oldDiamond_ = rawUserData_->diamond;
        LogDiamondBalance(rawUserData_->diamond);
    }
}

void ProfileHelper::IncreaseDataVersion() {
    if (!rawUserData_) {
        return;
    }
    rawUserData_->lastsyncDevice = currentDevice_;
    ++rawUserData_->dataVersion;
}

void ProfileHelper::SaveLocalUserData() {
    if (!rawUserData_) {
        return;
    }
    rawUserData_->lastsyncDevice = currentDevice_;
    if (host_ == nullptr) {
        Log::Warning("The player profile has no game data manager; the record was not saved");
        return;
    }
    // The dumps go into the record before the host is asked to write. When the host has none, the
    // strings already in the record stay.
    if (std::optional<AchievementDumps> dumps = host_->DumpAchievements()) {
        rawUserData_->achievementPropertiesValueCSV = std::move(dumps->propertyValues);
        rawUserData_->achievementUnlockedAndClaimedCSV = std::move(dumps->unlockedAndClaimed);
    }
    host_->SaveUserData();
}

void ProfileHelper::PushUserData(bool /*force*/) {
    if (!rawUserData_) {
        Log::Warning("Trying to push null data. No-go.");
        return;
    }
    // Cleared before the save, so a change marked while the save runs is not lost.
    isUserDatachanged_ = false;
    SaveLocalUserData();
}

// Only marks the record; the achievement values themselves are fetched from the host by
// SaveLocalUserData.
void ProfileHelper::OnAchivementDataChanged() {
    if (rawUserData_) {
        isUserDatachanged_ = true;
    }
}

int ProfileHelper::CurrentLife() const {
    return isInit_ && rawUserData_ ? rawUserData_->life : 0;
}

// The value is stored as given, without a bound, so lives can exceed MaxLife after a recharge. A
// change is marked but not written to the file here, unlike a diamond change. Setting the same
// value again sends no message.
void ProfileHelper::SetCurrentLife(int value) {
    if (!isInit_ || !rawUserData_) {
        return;
    }
    oldLife_ = rawUserData_->life;
    rawUserData_->life = value;
    if (oldLife_ != value) {
        isUserDatachanged_ = true;
        context_.Get<MessageBus>().SendMessage(MSG_LIFE_CHANGED, false);
    }
}

int ProfileHelper::CurrentDiamond() const {
    return isInit_ && rawUserData_ ? rawUserData_->diamond : 0;
}

void ProfileHelper::SetCurrentDiamond(int value) {
    if (!isInit_ || !rawUserData_) {
        return;
    }
    oldDiamond_ = rawUserData_->diamond;
    rawUserData_->diamond = value;
    // Going from 100 to 100 ends here, with no save and no message; going from 100 to 105
    // continues.
    if (oldDiamond_ == value) {
        return;
    }
    // During a run the board's own saves pick the change up; a write per diamond tile would
    // stall frames.
    if (host_ == nullptr || !host_->IsGameBoardShowing()) {
        SaveLocalUserData();
    }
    // SaveLocalUserData does not clear this flag; PushUserData does.
    isUserDatachanged_ = true;
    context_.Get<MessageBus>().SendMessage(MSG_DIAMOND_CHANGED, false);
}

int ProfileHelper::MaxLife() const {
    if (!isInit_ || host_ == nullptr) {
        return kMaxLifeBeforeLoad;
    }
    const GameConfigModel& configs = host_->Configuration();
    // The account kind comes from the flag in the stored record, so the maximum can differ between
    // two records under the same configuration.
    return HasConnectedFacebook() ? configs.maxLifeLinkedUser : configs.maxLifeGuestUser;
}

double ProfileHelper::LastLifeCountdownUnixTimeStamp() const {
    return isInit_ && rawUserData_ ? rawUserData_->timeStartCountdown : 0.0;
}

void ProfileHelper::SetLastLifeCountdownUnixTimeStamp(double value) {
    if (!isInit_ || !rawUserData_) {
        return;
    }
    // Compared before the assignment, since afterwards the two would be equal and the change would
    // go unmarked.
    if (rawUserData_->timeStartCountdown != value) {
        isUserDatachanged_ = true;
    }
    rawUserData_->timeStartCountdown = value;
}

// Needs a record but not a finished load, so unlike lives and diamonds it can be read and set
// while InitializeUserData is still running.
std::int64_t ProfileHelper::TimeToResumeAds() const {
    return rawUserData_ ? rawUserData_->timeToResumeAds : 0;
}

void ProfileHelper::SetTimeToResumeAds(std::int64_t value) {
    if (!rawUserData_) {
        return;
    }
    rawUserData_->timeToResumeAds = value;
    isUserDatachanged_ = true;
}

std::string ProfileHelper::AchievementPropertiesCSV() const {
    return isInit_ && rawUserData_ ? rawUserData_->achievementPropertiesValueCSV : std::string();
}

// Does not mark the record as changed. The next SaveLocalUserData replaces the value when the host
// supplies dumps.
void ProfileHelper::SetAchievementPropertiesCSV(std::string value) {
    if (isInit_ && rawUserData_) {
        rawUserData_->achievementPropertiesValueCSV = std::move(value);
    }
}

std::string ProfileHelper::AchievementUnlockedAndClaimedCSV() const {
    return isInit_ && rawUserData_ ? rawUserData_->achievementUnlockedAndClaimedCSV : std::string();
}

void ProfileHelper::SetAchievementUnlockedAndClaimedCSV(std::string value) {
    if (isInit_ && rawUserData_) {
        rawUserData_->achievementUnlockedAndClaimedCSV = std::move(value);
    }
}

// Points into the record, so it should be fetched for each use rather than kept; HighScoreManager
// does so. Changes made through it do not set the changed flag.
std::vector<ScoreItemModel>* ProfileHelper::ListHighScore() {
    return isInit_ && rawUserData_ ? &rawUserData_->listHighscore : nullptr;
}

std::vector<std::string>* ProfileHelper::ListBoughtSongs() {
    return rawUserData_ ? &rawUserData_->listBoughtSongs : nullptr;
}

std::vector<UserPlayedSong>* ProfileHelper::UserPlayedSongs() {
    return rawUserData_ ? &rawUserData_->userPlayedSongs : nullptr;
}

// A copy that the caller may keep. Nothing means there is no record, while an empty list means no
// song was played.
std::optional<std::vector<std::string>> ProfileHelper::PlayedSongStoreIds() const {
    if (!rawUserData_) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    ids.reserve(rawUserData_->userPlayedSongs.size());
    for (const UserPlayedSong& song : rawUserData_->userPlayedSongs) {
        ids.push_back(song.storeId);
    }
    return ids;
}

// Does not look for an earlier entry: the same song added twice appears twice in
// PlayedSongStoreIds.
void ProfileHelper::AppendPlayedSong(const std::string& storeId, int songId, int numViewAd) {
    if (rawUserData_) {
        rawUserData_->userPlayedSongs.push_back({storeId, songId, numViewAd});
    }
}

std::vector<int>* ProfileHelper::UserFavoriteSongs() {
    return rawUserData_ ? &rawUserData_->userFavoriteSongs : nullptr;
}

std::vector<int>* ProfileHelper::ListUnlockedSkinGames() {
    return rawUserData_ ? &rawUserData_->unlockedSkinGames : nullptr;
}

// Without a record the answer is 0, the same as for a new player, so it does not show whether a
// record exists.
int ProfileHelper::SelectedSkinGame() const {
    return rawUserData_ ? rawUserData_->selectedSkinGame : 0;
}

void ProfileHelper::SetSelectedSkinGame(int value) {
    if (rawUserData_) {
        rawUserData_->selectedSkinGame = value;
    }
}

// The record shares ownership of the object behind this pointer. Setting other mission data or
// replacing the record can end its life, so the pointer must not be kept across either.
DailyMissionData* ProfileHelper::DailyMissionProgressData() {
    return rawUserData_ ? rawUserData_->dailyMissionData.get() : nullptr;
}

// Without a record the missions are dropped, so a record must be in place first.
void ProfileHelper::SetDailyMissionProgressData(std::shared_ptr<DailyMissionData> missions) {
    if (rawUserData_) {
        rawUserData_->dailyMissionData = std::move(missions);
    }
}

// Not stored in the record: it is the sum from the high-score manager's last recount, and 0 until
// that manager has first counted a loaded profile.
int ProfileHelper::TotalStars() const {
    return context_.Get<HighScoreManager>().TotalStars();
}

bool ProfileHelper::HasConnectedFacebook() const {
    return rawUserData_ && rawUserData_->isLoggedInFacebook;
}

}  // namespace vandor::keyfall
