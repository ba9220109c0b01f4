/*
 * Holds the game's shared records in memory and moves them between packaged resources, files in
 * the writable folder and the profile, which keeps the player's record. Versions are to be loaded
 * before the catalogue, which is stamped with their store number. Many saves are set off from
 * outside: bus messages and the app's pause and resume lead to SaveUserData or SaveGameData. The
 * bus reaches the handlers only after Initialize, while the lifecycle subscription starts in the
 * constructor. The profile and the achievement engine are borrowed pointers; a missing profile is
 * tested for, and a do-nothing engine stands in until a real one is set.
 */
#include "data/game/GameManager.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/MessageBus.h"
#include "data/DataJson.h"
#include "data/files/FileStoreSettings.h"
#include "data/files/FileUtilities.h"
#include "data/game/CallIfSet.h"
#include "data/game/DiamondLedger.h"
#include "data/game/GameManagerSettings.h"
#include "data/game/PlayerCatalogue.h"
#include "data/game/StoreTable.h"
#include "data/player/DailyMissionJson.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/screens/ScreenStack.h"
#include "loading/download/AssetDownloader.h"

namespace vandor::keyfall {

namespace {

using utils::FileUtilities;

// The scene of a run; diamond changes wait for the board's own saves there.
constexpr const char* kGameBoardScene = "MainGame";

const char* YesNo(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// Members are made in the order the class declares them, so password_ has to stay declared ahead
// of the two player files that take it.
GameManager::GameManager(engine::GameContext& context)
    : context_(context),
      // Made first, so that it outlives the manager's subscriptions.
      bus_(context.Get<MessageBus>()),
      password_(context.Get<utils::FileStoreSettings>().WithPassword(ENCRYPTION_KEY)),
      userDataFile_(context.Platform().files, USER_DATA_FILE, password_,
                    [this](std::string_view text) {
                        // profile_ is looked up when the check runs, not when the file object is
                        // made, so a profile set later is the one asked. With no profile, no text
                        // passes as user data.
                        return profile_ != nullptr && profile_->ReadsAsUserData(text);
                    }),
      dailyMissionFile_(context.Platform().files, DAILY_MISSION_DATA_FILE, password_,
                        &IsDailyMissionText, "daily missions file") {
    // The loads and saves below go by file name; these full paths serve the getters and the log
    // line in LoadLocalUserData.
    const platform::FileSystem& files = context.Platform().files;
    storeDataWritePath_ = FileUtilities::GetWritablePath(files, STORE_DATA_FILE);
    gameConfigWritePath_ = FileUtilities::GetWritablePath(files, GAME_CONFIG_FILE);
    gameVersionWritePath_ = FileUtilities::GetWritablePath(files, GAME_VERSION_DATA_FILE);
    gameStateWritePath_ = FileUtilities::GetWritablePath(files, GAME_STATE_DATA_FILE);
    userDataWritePath_ = FileUtilities::GetWritablePath(files, USER_DATA_FILE);
    achievementPropertyPath_ =
        FileUtilities::GetWritablePath(files, ACHIEVEMENT_PROPERTY_DATA_FILE);
    achievementPath_ = FileUtilities::GetWritablePath(files, ACHIEVEMENT_DATA_FILE);
    propertyDumpPath_ = FileUtilities::GetWritablePath(files, ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE);
    achievementDumpPath_ = FileUtilities::GetWritablePath(files, ACHIEVEMENT_DATA_DUMP_FILE);
    // The handler holds `this`, so the destructor must give the token back.
    lifecycleToken_ = context.AppLifecycle().Subscribe(
        [this](platform::AppLifecycleEvent event) { OnApplicationLifecycle(event); });
}

// Cuts the ties others have to this object before its members go: the lifecycle handler, the
// routines listed in downloads_ and the bus handlers.
GameManager::~GameManager() {
    context_.AppLifecycle().Unsubscribe(lifecycleToken_);
    for (const engine::RoutineId id : downloads_) {
        context_.Routines().Stop(id);
    }
    // Without Initialize there are no bus subscriptions to undo. This list must match the one in
    // Initialize, or a handler would stay registered for a destroyed manager.
    if (initialized_) {
        bus_.Unsubscribe<MessageBusType::UserDataChanged, &GameManager::OnUserDataChanged>(*this);
        bus_.Unsubscribe<MessageBusType::UserDataConflictSolved,
                         &GameManager::OnUserDataConflictSolved>(*this);
        bus_.Unsubscribe<MessageBusType::GameDataChanged, &GameManager::OnGameDataChanged>(*this);
        bus_.Unsubscribe<MessageBusType::OnUserDataInitialized, &GameManager::OnSuceedFB>(*this);
        bus_.Unsubscribe<MessageBusType::RewardVideoDiamond, &GameManager::OnVideoRewardEvent>(
            *this);
    }
}

void GameManager::Initialize() {
    // Keeps a second call from reaching the Subscribe calls again. The same flag tells the
    // destructor that there is something to unsubscribe.
    if (initialized_) {
        return;
    }
    initialized_ = true;
    MessageBus& bus = bus_;
    bus.Subscribe<MessageBusType::UserDataChanged, &GameManager::OnUserDataChanged>(*this);
    bus.Subscribe<MessageBusType::UserDataConflictSolved, &GameManager::OnUserDataConflictSolved>(
        *this);
    bus.Subscribe<MessageBusType::GameDataChanged, &GameManager::OnGameDataChanged>(*this);
    bus.Subscribe<MessageBusType::OnUserDataInitialized, &GameManager::OnSuceedFB>(*this);
    bus.Subscribe<MessageBusType::RewardVideoDiamond, &GameManager::OnVideoRewardEvent>(*this);
}

const std::string& GameManager::DeviceID() {
    // A separate flag marks the question as asked, so an empty identifier is kept too and the
    // platform is not asked again.
    if (!deviceIDFetched_) {
        deviceID_ = context_.Platform().device.Identifier();
        deviceIDFetched_ = true;
    }
    return deviceID_;
}

void GameManager::DebugPrint(std::string_view line) const {
    if (printDebug) {
        engine::Log::Info(line);
    }
}

// A load that yields nothing becomes an empty string, so callers cannot tell a missing file from
// an empty one and treat both as no text.
std::string GameManager::LoadText(const char* name) const {
    return FileUtilities::LoadFileWithPassword(context_.Platform().files, name, password_, false)
        .value_or(std::string{});
}

// A failed write is only logged; the caller is not told and the text in memory stays as it was.
void GameManager::SaveText(const std::string& content, const char* name) {
    if (!FileUtilities::SaveFileWithPassword(context_.Platform().files, content, name, password_,
                                             false)) {
        engine::Log::Warning("Could not save {}", name);
    }
}

// Game state ------------------------------------------------------------------------------

void GameManager::LoadLocalGameData() {
    std::optional<GameDataModel> stored = FileUtilities::DeserializeObjectFromFile<GameDataModel>(
        context_.Platform().files, GAME_STATE_DATA_FILE, password_, false);
    if (!stored) {
        DebugPrint("No local game data found, creating new one...");
        stored = GameDataModel{};
    }
    gameData_ = std::move(*stored);
    // The count rises in memory only, until SaveGameData writes it. A file holding 4 gives 5 here,
    // and gives 5 again on another load if nothing was saved in between.
    gameData_.numStart += 1;
}

void GameManager::SaveGameData() {
    if (!FileUtilities::SerializeObjectToFile(context_.Platform().files, gameData_,
                                              GAME_STATE_DATA_FILE, password_, false)) {
        engine::Log::Warning("Could not save the game state");
    }
}

// Packaged copies -------------------------------------------------------------------------

void GameManager::LoadLocalGameVersions() {
    const std::optional<std::string> text =
        context_.Platform().resources.LoadText(GAME_VERSION_RESOURCE);
    std::optional<GameVersionModel> read;
    if (text) {
        read = ReadRecord<GameVersionModel>(*text);
        if (!read) {
            engine::Log::Warning("Packaged version data does not read, using a new record");
        }
    }
    // A missing resource and one that does not read both end in a fresh record, so versionsData_
    // is filled whatever happened above.
    versionsData_ = read.value_or(GameVersionModel{});
}

void GameManager::LoadGameConfigDataFromLocal() {
    const std::optional<std::string> text =
        context_.Platform().resources.LoadText(GAME_CONFIG_RESOURCE);
    std::optional<GameConfigModel> read;
    if (text) {
        read = ReadRecord<GameConfigModel>(*text);
        if (!read) {
            engine::Log::Warning("Packaged game config does not read, using a new record");
        }
    }
    // Assigning to an optional that already holds a value replaces the contents in place, so a
    // reference taken from Configuration() after the first load stays valid. Resetting the
    // optional here would break that.
    configs_ = read.value_or(GameConfigModel{});
}

void GameManager::LoadStoreDataFromLocal() {
    const std::optional<std::string> text =
        context_.Platform().resources.LoadText(STORE_DATA_RESOURCE);
    if (!text) {
        // No packaged text gives an empty catalogue, whereas text that fails to parse leaves the
        // catalogue already held untouched.
        storeData_ = StoreDataModel{};
        return;
    }
    // Parsed into a local record, so a failure halfway cannot leave a partly filled catalogue in
    // storeData_.
    StoreDataModel parsed;
    if (!ParseStoreData(*text, parsed)) {
        engine::Log::Warning("Could not de-serialize store data");
        return;
    }
    // Takes the store number of the versions loaded so far. If LoadLocalGameVersions has not run
    // yet, this is the default record's number.
    parsed.version = CurrentVersions().store;
    AppendPlayerCatalogue(context_.Platform().files, parsed);
    storeData_ = std::move(parsed);
}

// onComplete is called even when the resource is missing; the bytes held before are then kept, and
// the error callback is never used.
void GameManager::RefreshLocalizationData(const Callback& onComplete,
                                          const ErrorCallback& /*onError*/) {
    std::optional<std::vector<std::uint8_t>> bytes =
        context_.Platform().resources.LoadBytes(LOCALIZATION_RESOURCE);
    if (bytes) {
        localizationData_ = std::move(*bytes);
    } else {
        engine::Log::Warning("Could not load localization data");
    }
    CallIfSet(onComplete);
}

bool GameManager::ParseStoreData(std::string_view csv, StoreDataModel& storeData) {
    // The namespace must be spelled out: the bare name would find this member function and call it
    // without end.
    return keyfall::ParseStoreData(csv, storeData);
}

void GameManager::SaveStoreData() {
    // The test for a value comes first, so an absent catalogue is neither dereferenced nor
    // written, and no warning is logged for it. The two saves below follow the same pattern.
    if (storeData_ && !FileUtilities::SerializeObjectToFile(context_.Platform().files, *storeData_,
                                                            STORE_DATA_FILE, password_, false)) {
        engine::Log::Warning("Could not save the store data");
    }
}

void GameManager::SaveGameConfigData() {
    if (configs_ && !FileUtilities::SerializeObjectToFile(context_.Platform().files, *configs_,
                                                          GAME_CONFIG_FILE, password_, false)) {
        engine::Log::Warning("Could not save the game config");
    }
}

void GameManager::SaveGameVersionsData() {
    if (versionsData_ &&
        !FileUtilities::SerializeObjectToFile(context_.Platform().files, *versionsData_,
                                              GAME_VERSION_DATA_FILE, password_, false)) {
        engine::Log::Warning("Could not save the game versions");
    }
}

// The fallback is static, so the returned reference stays valid after the call even when no
// versions are loaded.
const GameVersionModel& GameManager::CurrentVersions() const {
    static const GameVersionModel kNone{};
    return versionsData_ ? *versionsData_ : kNone;
}

// Achievement texts -----------------------------------------------------------------------

void GameManager::LoadLocalAchievementData() {
    rawPropertiesData_ = LoadText(ACHIEVEMENT_PROPERTY_DATA_FILE);
    rawAchievementData_ = LoadText(ACHIEVEMENT_DATA_FILE);
    LoadLocalAchievementValue();
}

// Reads the dumps alone, so they can be loaded again without touching the two achievement texts.
void GameManager::LoadLocalAchievementValue() {
    rawPropertyDump_ = LoadText(ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE);
    rawAchievementDump_ = LoadText(ACHIEVEMENT_DATA_DUMP_FILE);
}

void GameManager::RefreshAchievementData(const Callback& onComplete,
                                         const ErrorCallback& /*onError*/) {
    // One empty text is enough to take both from the package, so the engine gets a pair from the
    // same source. When both were stored earlier, LoadLocalAchievementData has filled them and the
    // package is not read.
    if (rawPropertiesData_.empty() || rawAchievementData_.empty()) {
        const platform::Resources& resources = context_.Platform().resources;
        const std::optional<std::string> properties = resources.LoadText(ACHIEVEMENT_PROPERTY_FILE);
        const std::optional<std::string> achievements = resources.LoadText(ACHIEVEMENT_FILE);
        if (!properties || !achievements) {
            engine::Log::Warning("Can't read achievement data from resource =.=");
        }
        // A resource that is missing becomes an empty text, and the setup still goes on with it
        // and still reports completion.
        rawPropertiesData_ = properties.value_or(std::string{});
        rawAchievementData_ = achievements.value_or(std::string{});
    }
    // The engine is set up from the texts on every start, wherever they came from.
    achievements_->InitializeWithCSV(rawPropertiesData_, rawAchievementData_);
    // Stores the texts so that the next LoadLocalAchievementData finds them.
    SaveAchievementData();
    CallIfSet(onComplete);
}

// An empty text is skipped, so a missing resource cannot overwrite a stored file with nothing.
void GameManager::SaveAchievementData() {
    if (!rawPropertiesData_.empty()) {
        SaveText(rawPropertiesData_, ACHIEVEMENT_PROPERTY_DATA_FILE);
    }
    if (!rawAchievementData_.empty()) {
        SaveText(rawAchievementData_, ACHIEVEMENT_DATA_FILE);
    }
}

void GameManager::SaveAchievementValue() {
    // The field takes the dump even when it is empty, as it is while no engine is set. The
    // profile's copy and the file change only for a dump with content, so earlier progress stays
    // in both.
    rawPropertyDump_ = achievements_->DumpCurrentProperties();
    if (!rawPropertyDump_.empty()) {
        if (profile_ != nullptr) {
            profile_->SetAchievementPropertiesCSV(rawPropertyDump_);
        }
        SaveText(rawPropertyDump_, ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE);
    }
    rawAchievementDump_ = achievements_->DumpUnlockedAndClaimedAchievements();
    if (!rawAchievementDump_.empty()) {
        if (profile_ != nullptr) {
            profile_->SetAchievementUnlockedAndClaimedCSV(rawAchievementDump_);
        }
        SaveText(rawAchievementDump_, ACHIEVEMENT_DATA_DUMP_FILE);
    }
}

// User data -------------------------------------------------------------------------------

void GameManager::LoadLocalUserData() {
    engine::Log::Info("userdataWritePath: " + userDataWritePath_);
    if (profile_ == nullptr) {
        engine::Log::Warning("No profile to load the user data into");
        return;
    }
    // The player file chooses between the main file and the backup, using the check given in the
    // constructor to judge the text.
    const PlayerFile::Loaded loaded = userDataFile_.Load();
    // An unreadable source skips the first DeserializeUserData call. A missing file does not count
    // as unreadable: its text goes to the profile like any other.
    if (loaded.source == PlayerFile::Source::Unreadable ||
        !profile_->DeserializeUserData(loaded.text)) {
        // The player file has set the unreadable files aside, so the new player's saves
        // destroy nothing.
        engine::Log::Error(ProfilePort::kUnreadableUserData);
        // Empty text makes the profile start a new player.
        profile_->DeserializeUserData(std::string_view{});
    }
    LoadDailyMissions();
}

// Uses profile_ without a test, so it may be called only where the profile is known to be set, as
// in LoadLocalUserData.
void GameManager::LoadDailyMissions() {
    const PlayerFile::Loaded loaded = dailyMissionFile_.Load();
    std::optional<DailyMissionData> missions;
    // Only these two sources carry text worth parsing, and parsing may still yield nothing; both
    // cases meet in the test below.
    if (loaded.source == PlayerFile::Source::Main || loaded.source == PlayerFile::Source::Backup) {
        missions = ReadDailyMissions(loaded.text);
    }
    if (!missions) {
        // Having no file is normal before the first save, so it is logged as information and not
        // as a warning.
        if (loaded.source == PlayerFile::Source::Missing) {
            engine::Log::Info("No daily missions file yet; the missions start empty");
        } else {
            engine::Log::Warning("The daily missions could not be read; they start empty");
        }
        missions.emplace();
    }
    // The profile gets a missions object in every case, empty if need be.
    profile_->SetDailyMissionProgressData(std::make_shared<DailyMissionData>(std::move(*missions)));
}

// Relies on SaveUserData having tested profile_. When the profile holds no missions, the file is
// left as it is.
void GameManager::SaveDailyMissions() {
    const DailyMissionData* missions = profile_->DailyMissionProgressData();
    if (missions != nullptr) {
        dailyMissionFile_.Save(WriteDailyMissions(*missions));
    }
}

void GameManager::SaveUserData() {
    // Without a record there is nothing to write, and an empty file must not replace one.
    if (profile_ == nullptr || !profile_->IsUserDataInitialized()) {
        return;
    }
    // Raised before the record is serialized, so the text written carries the new version. This
    // happens on every save, even if nothing else changed.
    profile_->IncreaseDataVersion();
    userDataFile_.Save(profile_->SerializedUserData());
    SaveDailyMissions();
}

void GameManager::ConnectProfile(ProfileHelper& profile) {
    SetProfile(profile);
    profile.SetHost(*this);
}

GameConfigModel& GameManager::Configuration() {
    return configs_ ? *configs_ : defaultConfigs_;
}

bool GameManager::IsGameBoardShowing() const {
    // Find allows for there being no screen stack, which counts as not being on the board.
    const engine::ScreenStack* screens = context_.Find<engine::ScreenStack>();
    return screens != nullptr && screens->TopScene() == kGameBoardScene;
}

std::optional<AchievementDumps> GameManager::DumpAchievements() {
    // The address tells whether an engine was set, so a caller can tell no engine from an engine
    // whose dumps are empty.
    if (achievements_ == &noAchievements_) {
        return std::nullopt;
    }
    return AchievementDumps{achievements_->DumpCurrentProperties(),
                            achievements_->DumpUnlockedAndClaimedAchievements()};
}

void GameManager::OnApplicationLifecycle(platform::AppLifecycleEvent event) {
    if (event != platform::AppLifecycleEvent::Paused &&
        event != platform::AppLifecycleEvent::Resumed) {
        return;
    }
    // SaveUserData makes this test for itself, but the push needs it too. Saving first means that
    // the version is already raised when the data is pushed. A pause followed by a resume saves
    // and pushes twice.
    if (profile_ != nullptr && profile_->IsUserDataInitialized()) {
        SaveUserData();
        profile_->PushUserData(true);
    }
}

// Last run --------------------------------------------------------------------------------

void GameManager::StoreLastPlayLevel() {
    const std::shared_ptr<LevelDataModel>& current = sessionData_.currentLevel;
    if (!current || !current->songData) {
        engine::Log::Warning("No level was played, nothing to store");
        return;
    }
    // Both pointers share one record, so changes made through currentLevel show in lastLevel until
    // currentLevel is pointed at another level.
    sessionData_.lastLevel = current;
    gameData_.lastPlaySongID = current->songData->storeID;
    UpdateListPlayedSongs(gameData_.lastPlaySongID);
    // The message leads to OnGameDataChanged, which writes the file, so the new song ID must be in
    // gameData_ before this.
    MessageBus::Annouce(msgGameDataChanged_.Shared());
}

void GameManager::UpdateListPlayedSongs(const std::string& storeID) {
    if (profile_ == nullptr) {
        return;
    }
    const std::optional<std::vector<std::string>> played = profile_->PlayedSongStoreIds();
    // With no list to add to, or with the song already in it, nothing happens: playing the same
    // song again leaves the list unchanged.
    if (!played || std::find(played->begin(), played->end(), storeID) != played->end()) {
        return;
    }
    // The song number and ad count come from the current level, not from storeID, so the ID passed
    // should be that level's, as in StoreLastPlayLevel. Without a level both are 0.
    const std::shared_ptr<LevelDataModel>& current = sessionData_.currentLevel;
    const int songId = current && current->songData ? current->songData->ID : 0;
    const int numViewAd = current && current->songData ? current->songData->numNeedViewAd : 0;
    profile_->AppendPlayedSong(storeID, songId, numViewAd);
}

// Bus handlers ----------------------------------------------------------------------------

void GameManager::OnUserDataChanged() {
    SaveUserData();
}

void GameManager::OnGameDataChanged() {
    SaveGameData();
}

void GameManager::OnUserDataConflictSolved() {
    if (profile_ == nullptr) {
        return;
    }
    // Both texts are fetched and tested before either is stored, so the two dumps are replaced
    // together or not at all. Only the fields in memory change here.
    std::string properties = profile_->AchievementPropertiesCSV();
    std::string unlocked = profile_->AchievementUnlockedAndClaimedCSV();
    if (properties.empty() || unlocked.empty()) {
        engine::Log::Warning(
            "Achievement data is null or empty when trying to solve user data conflict. "
            "Skipping...");
        return;
    }
    rawAchievementDump_ = std::move(unlocked);
    rawPropertyDump_ = std::move(properties);
}

void GameManager::OnVideoRewardEvent(const Message& message) {
    const bool* watched = message.DataAs<bool>();
    if (watched == nullptr) {
        engine::Log::Warning("Null data in video reward event, skip processing");
        return;
    }
    // The loading screen is hidden before the result is looked at; otherwise a video that was not
    // watched would return early and leave it up.
    if (engine::ScreenStack* screens = context_.Find<engine::ScreenStack>()) {
        screens->HideLoading();
    }
    engine::Log::Info("Video reward view: {}", YesNo(*watched));
    if (!*watched) {
        return;
    }
    const int reward = configs_ ? configs_->videoAdsReward : 0;
    engine::Log::Info("============Video reward value: {}", reward);
    if (profile_ != nullptr) {
        ChangeDiamonds(*profile_, reward, "video reward");
    }
}

// Fonts -----------------------------------------------------------------------------------

std::optional<GameFont> GameManager::LoadFont(const GameFontFile& file) const {
    std::optional<std::vector<std::uint8_t>> bytes =
        context_.Platform().resources.LoadBytes(file.resource);
    // An empty file counts as missing, so a GameFont from here has at least one byte.
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    // The bytes are moved into a shared, constant buffer, so copies of the GameFont share it and
    // the file's content is not duplicated.
    return GameFont{file, std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes))};
}

void GameManager::SetupGameFont(const std::string& language) {
    const GameManagerSettings& settings = context_.Get<GameManagerSettings>();
    std::optional<GameFont>* kept = nullptr;
    const GameFontFile* file = nullptr;
    const char* missing = nullptr;
    // Matches part of the string, so a longer language name works as well. The tests run in order:
    // text naming both English and Japanese gets the default font.
    const auto mentions = [&](std::string_view name) {
        return language.find(name) != std::string::npos;
    };
    if (mentions("Vietnamese") || mentions("English") || mentions("Russian")) {
        kept = &defaultFont_;
        file = &settings.defaultFont;
        missing = "Can't load default font from resource. No text will be shown";
    } else if (mentions("Japanese")) {
        kept = &japaneseFont_;
        file = &settings.japaneseFont;
        missing = "Can't load Japanese font from resource. No text will be shown";
    } else if (mentions("Korean")) {
        kept = &koreanFont_;
        file = &settings.koreanFont;
        missing = "Can't load Korean font from resource. No text will be shown";
    } else {
        // An unlisted language keeps whatever replacement is already set.
        return;
    }
    // Each font is loaded on first use and then kept. A failed load leaves the slot empty, so the
    // next call for that language tries again.
    if (!*kept) {
        *kept = LoadFont(*file);
    }
    if (!*kept) {
        engine::Log::Error(missing);
        return;
    }
    // Raises Changed on every call that gets here, even if this font was already the replacement.
    referenceFontAtlas_.SetReplacement(**kept);
}

}  // namespace vandor::keyfall
