#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TypedMessage.h"
#include "data/game/ProfilePort.h"
#include "data/player/PlayerFile.h"
#include "data/player/ProfileHost.h"
#include "data/player/UserDataModel.h"
#include "engine/core/GameContext.h"

namespace vandor::keyfall {

// Owns the player's record. Every other part reads and changes the player through its
// properties; diamond and life changes are announced on the bus so headers and popups redraw.
// Before the record is loaded the guarded properties read 0 (or empty) and ignore writes.
class ProfileHelper : public engine::Singleton<ProfileHelper>, public ProfilePort {
  public:
    static constexpr int kMaxLifeBeforeLoad = 20;

    explicit ProfileHelper(engine::GameContext& context);
    ProfileHelper(const ProfileHelper&) = delete;
    ProfileHelper& operator=(const ProfileHelper&) = delete;

    // The game data manager; must outlive the profile's use of it. Set before Initialize.
    void SetHost(ProfileHost& host) { host_ = &host; }
    // None before SetHost.
    ProfileHost* Host() const { return host_; }

    // Takes the device identifier and listens for achievement changes; calls back with true.
    void Initialize(const std::function<void(bool)>& onInitializeCompleted = {});
    // Has the host load the user data file, then marks the profile loaded; calls back with true.
    // When the host handed over nothing readable, the error line and a new player: the player
    // file keeps the unreadable files aside, so the new player's saves destroy nothing.
    void InitializeUserData(const std::function<void(bool)>& onInitializeCompleted = {});

    // Empty text: a new player. False, with a warning and the profile unchanged, for text that
    // is no record, so the caller can try the backup. InitializeUserData then starts a new
    // player with the error line if nothing readable was handed over.
    bool DeserializeUserData(std::string_view json) override;
    bool ReadsAsUserData(std::string_view text) const override;
    // The same for what the player file loaded (which has tried the backup already).
    bool DeserializeUserData(const PlayerFile::Loaded& loaded);
    std::string SerializedUserData() const override;
    static std::string GetJSONString(const UserDataModel& record);
    // Empty text gives a record with nothing but an empty high-score list; nothing when the
    // text is not a record.
    static std::optional<UserDataModel> ParseUserDataModel(std::string_view json);
    UserDataModel PrepareNewUserData() const;

    // Records the device and counts one more save; the host calls it before each write.
    void IncreaseDataVersion() override;
    // Copies the achievement dumps in and has the host write the file.
    void SaveLocalUserData();
    // With a record: clears the changed flag and saves; without, a warning. `force` is unused.
    void PushUserData(bool force = false) override;

    bool IsInit() const { return isInit_; }
    bool IsUserDataInitialized() const override { return isUserDataInitialized_; }
    bool IsUserDataChanged() const { return isUserDatachanged_; }
    // The record itself; nothing before one was loaded or created.
    const std::optional<UserDataModel>& RawUserData() const { return rawUserData_; }
    void SetRawUserData(std::optional<UserDataModel> record);
    const std::string& CurrentDevice() const { return currentDevice_; }

    int CurrentLife() const;
    void SetCurrentLife(int value);
    int CurrentDiamond() const override;
    // Saves at once unless the game board is showing.
    void SetCurrentDiamond(int value) override;
    // 20 before the profile is loaded, then the configuration's maximum for the account kind.
    int MaxLife() const;
    double LastLifeCountdownUnixTimeStamp() const;
    void SetLastLifeCountdownUnixTimeStamp(double value);
    std::int64_t TimeToResumeAds() const;
    void SetTimeToResumeAds(std::int64_t value);
    std::string AchievementPropertiesCSV() const override;
    void SetAchievementPropertiesCSV(std::string value) override;
    std::string AchievementUnlockedAndClaimedCSV() const override;
    void SetAchievementUnlockedAndClaimedCSV(std::string value) override;
    // The record's list, shared by the high-score manager; none before the profile is loaded.
    std::vector<ScoreItemModel>* ListHighScore();

    // The lists themselves, changed in place by their users; none without a record.
    std::vector<std::string>* ListBoughtSongs();
    std::vector<UserPlayedSong>* UserPlayedSongs();
    std::optional<std::vector<std::string>> PlayedSongStoreIds() const override;
    void AppendPlayedSong(const std::string& storeId, int songId, int numViewAd) override;
    std::vector<int>* UserFavoriteSongs();
    std::vector<int>* ListUnlockedSkinGames();
    int SelectedSkinGame() const;
    void SetSelectedSkinGame(int value);
    DailyMissionData* DailyMissionProgressData() override;
    void SetDailyMissionProgressData(std::shared_ptr<DailyMissionData> missions) override;

    int TotalStars() const;
    bool HasConnectedFacebook() const;
    bool IsLoggedInFacebook() const { return false; }

    // Reused for every announcement.
    TypedMessage<MessageBusType::DiamondChanged> MSG_DIAMOND_CHANGED;
    TypedMessage<MessageBusType::LifeChanged> MSG_LIFE_CHANGED;

  private:
    void OnAchivementDataChanged();

    engine::GameContext& context_;
    ProfileHost* host_ = nullptr;
    std::optional<UserDataModel> rawUserData_;
    bool isInit_ = false;
    bool isUserDataInitialized_ = false;
    bool isUserDatachanged_ = false;
    int oldLife_ = 0;
    int oldDiamond_ = 0;
    std::string currentDevice_;
};

}  // namespace vandor::keyfall
