#pragma once

// The process-wide holder of the game's shared data (configuration, versions, catalogue, game
// state, per-play record, localisation and achievement texts), its files and its refreshes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Message.h"
#include "core/TypedMessage.h"
#include "data/GameConfigModel.h"
#include "data/GameDataModel.h"
#include "data/GameVersionModel.h"
#include "data/SessionDataModel.h"
#include "data/files/FilePassword.h"
#include "data/game/AchievementPort.h"
#include "data/game/GameFont.h"
#include "data/game/ProfilePort.h"
#include "data/player/PlayerFile.h"
#include "data/player/ProfileHost.h"
#include "engine/core/Event.h"
#include "engine/core/GameContext.h"
#include "engine/core/Routine.h"
#include "platform/AppLifecycle.h"
#include "records/StoreDataModel.h"

namespace vandor::platform {
class WebRequest;
}

namespace vandor::keyfall {

class MessageBus;

class ProfileHelper;

class GameManager : public engine::Singleton<GameManager>, public ProfileHost {
  public:
    // Files in the writable folder, all plain (the manager's password is empty).
    static constexpr const char* ENCRYPTION_KEY = "";
    static constexpr const char* STORE_DATA_FILE = "store";
    static constexpr const char* GAME_CONFIG_FILE = "config";
    static constexpr const char* GAME_VERSION_DATA_FILE = "version";
    static constexpr const char* GAME_STATE_DATA_FILE = "gf0gf9h8";
    static constexpr const char* USER_DATA_FILE = "lkh4569";
    static constexpr const char* ACHIEVEMENT_PROPERTY_DATA_FILE = "kjh34jh5";
    static constexpr const char* ACHIEVEMENT_DATA_FILE = "544jk6kh7";
    static constexpr const char* ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE = "654gfh324dg";
    static constexpr const char* ACHIEVEMENT_DATA_DUMP_FILE = "k5h46kj56";
    // Ours: the daily missions, which the player's record has no place for.
    static constexpr const char* DAILY_MISSION_DATA_FILE = "missions";

    // Packaged resources.
    static constexpr const char* GAME_VERSION_RESOURCE = "version";
    static constexpr const char* GAME_CONFIG_RESOURCE = "config";
    static constexpr const char* STORE_DATA_RESOURCE = "store";
    static constexpr const char* LOCALIZATION_RESOURCE = "localization";
    static constexpr const char* LOCALIZATION_DATA_FILE = "Localization";
    static constexpr const char* ACHIEVEMENT_PROPERTY_FILE = "achievementProperties";
    static constexpr const char* ACHIEVEMENT_FILE = "achievement";

    // Seconds a refresh may stall before it gives up.
    static constexpr float kRefreshTimeout = 15.0f;

    using Callback = std::function<void()>;
    using ChangedCallback = std::function<void(bool changed)>;
    using ErrorCallback = std::function<void(const std::string& error)>;

    explicit GameManager(engine::GameContext& context);
    ~GameManager() override;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // Subscribes to the bus. Once.
    void Initialize();

    // When true the manager's debug prints are logged.
    bool printDebug = true;

    // The profile and the achievement engine; until set, the user data operations find no
    // initialised player and the achievement texts go nowhere. Both must outlive the manager.
    void SetProfile(ProfilePort& profile) { profile_ = &profile; }
    // The game's own profile: the manager talks to it and serves as its host.
    void ConnectProfile(ProfileHelper& profile);
    void SetAchievements(AchievementPort& achievements) { achievements_ = &achievements; }

    // Absent until loaded.
    std::optional<GameConfigModel>& GameConfigs() { return configs_; }
    std::optional<GameVersionModel>& VersionsData() { return versionsData_; }
    std::optional<StoreDataModel>& StoreData() { return storeData_; }
    GameDataModel& GameData() { return gameData_; }
    SessionDataModel& SessionData() { return sessionData_; }
    // A new per-play record (the startup sequence does this once).
    void ResetSessionData() { sessionData_ = SessionDataModel{}; }
    const std::vector<std::uint8_t>& LocalizationData() const { return localizationData_; }
    // The platform's device identifier, asked once.
    const std::string& DeviceID() override;
    // The live configuration: refreshes replace it in place, so a run can hold on to it. Until
    // the first load it is a stand-in of defaults that stays so; take it after loading.
    GameConfigModel& Configuration() override;
    // The current scene is the game board.
    bool IsGameBoardShowing() const override;
    // Nothing while no achievement engine is set.
    std::optional<AchievementDumps> DumpAchievements() override;

    const std::string& RawPropertiesData() const { return rawPropertiesData_; }
    const std::string& RawAchievementData() const { return rawAchievementData_; }
    const std::string& RawPropertyDump() const { return rawPropertyDump_; }
    const std::string& RawAchievementDump() const { return rawAchievementDump_; }

    // Full paths of the nine files.
    const std::string& StoreDataWritePath() const { return storeDataWritePath_; }
    const std::string& GameConfigWritePath() const { return gameConfigWritePath_; }
    const std::string& GameVersionWritePath() const { return gameVersionWritePath_; }
    const std::string& GameStateWritePath() const { return gameStateWritePath_; }
    const std::string& UserDataWritePath() const { return userDataWritePath_; }
    const std::string& AchievementPropertyWritePath() const { return achievementPropertyPath_; }
    const std::string& AchievementWritePath() const { return achievementPath_; }
    const std::string& AchievementPropertyDumpWritePath() const { return propertyDumpPath_; }
    const std::string& AchievementDumpWritePath() const { return achievementDumpPath_; }

    // Game state: load counts this start.
    void LoadLocalGameData();
    void SaveGameData();

    // The packaged copies.
    void LoadLocalGameVersions();
    void LoadGameConfigDataFromLocal();
    void LoadStoreDataFromLocal();
    void RefreshLocalizationData(const Callback& onComplete, const ErrorCallback& onError);

    // Achievement texts.
    void LoadLocalAchievementData();
    void LoadLocalAchievementValue();
    void RefreshAchievementData(const Callback& onComplete, const ErrorCallback& onError);
    void SaveAchievementData();
    void SaveAchievementValue();

    // User data, through the profile and the player file (which keeps the backup). When
    // neither the file nor its backup reads, the error line and a new player. The daily
    // missions come and go with it, in their own file kept the same way: once the record is
    // in, a missing or unreadable missions file gives empty missions and a log line.
    void LoadLocalUserData() override;
    void SaveUserData() override;
    const PlayerFile& UserDataFile() const { return userDataFile_; }
    const PlayerFile& DailyMissionFile() const { return dailyMissionFile_; }

    // JSON copies of the current records.
    void SaveStoreData();
    void SaveGameConfigData();
    void SaveGameVersionsData();

    static bool ParseStoreData(std::string_view csv, StoreDataModel& storeData);

    // The record of the last finished run (the result screen calls it).
    void StoreLastPlayLevel();
    void UpdateListPlayedSongs(const std::string& storeID);

    // The text font for the language; other languages change nothing.
    void SetupGameFont(const std::string& language);
    ReferenceFont& ReferenceFontAtlas() { return referenceFontAtlas_; }

    // Refreshes from the server, falling back to the local copy when there is one.
    void RefreshGameVersionsData(Callback onComplete, ErrorCallback onError);
    void RefreshGameConfigData(ChangedCallback onComplete, ErrorCallback onError);
    void RefreshStoreData(ChangedCallback onComplete, ErrorCallback onError);

    // Bus handlers.
    void OnUserDataChanged();
    void OnGameDataChanged();
    void OnUserDataConflictSolved();
    void OnSuceedFB() {}
    void OnVideoRewardEvent(const Message& message);

  private:
    void DebugPrint(std::string_view line) const;
    void OnApplicationLifecycle(platform::AppLifecycleEvent event);
    void StartDownload(engine::Routine routine);
    std::string LoadText(const char* name) const;
    void SaveText(const std::string& content, const char* name);
    std::optional<GameFont> LoadFont(const GameFontFile& file) const;
    const GameVersionModel& CurrentVersions() const;
    void LoadDailyMissions();
    void SaveDailyMissions();

    void OnVersionsDownloaded(const platform::WebRequest& request, bool needDownload,
                              const Callback& onComplete, const ErrorCallback& onError);
    void OnConfigDownloaded(const platform::WebRequest& request, bool needDownload,
                            const ChangedCallback& onComplete, const ErrorCallback& onError);
    void OnStoreDownloaded(const platform::WebRequest& request, bool needDownload,
                           const ChangedCallback& onComplete, const ErrorCallback& onError);

    engine::GameContext& context_;
    MessageBus& bus_;
    utils::FilePassword password_;
    ReferenceFont referenceFontAtlas_;
    std::optional<GameFont> defaultFont_;
    std::optional<GameFont> japaneseFont_;
    std::optional<GameFont> koreanFont_;
    std::optional<GameConfigModel> configs_;
    SessionDataModel sessionData_;
    std::optional<StoreDataModel> storeData_;
    std::optional<GameVersionModel> versionsData_;
    std::string deviceID_;
    bool deviceIDFetched_ = false;
    GameDataModel gameData_;
    std::vector<std::uint8_t> localizationData_;

    std::string storeDataWritePath_;
    std::string gameConfigWritePath_;
    std::string gameVersionWritePath_;
    std::string gameStateWritePath_;
    std::string userDataWritePath_;
    std::string achievementPropertyPath_;
    std::string achievementPath_;
    std::string propertyDumpPath_;
    std::string achievementDumpPath_;

    std::string rawPropertiesData_;
    std::string rawAchievementData_;
    std::string rawAchievementDump_;
    std::string rawPropertyDump_;

    ProfilePort* profile_ = nullptr;
    NoAchievements noAchievements_;
    AchievementPort* achievements_ = &noAchievements_;
    PlayerFile userDataFile_;
    PlayerFile dailyMissionFile_;
    // Stands in for the configuration until one is loaded.
    GameConfigModel defaultConfigs_;
    bool initialized_ = false;

    TypedMessage<MessageBusType::GameDataChanged> msgGameDataChanged_;
    engine::EventToken lifecycleToken_ = engine::EventToken::None;
    std::vector<engine::RoutineId> downloads_;
};

}  // namespace vandor::keyfall
