/*
 * Runs the startup as routines that share one array of eight flags. Start sets up the bus, splash,
 * managers and player, then InitializeGame clears the flags and starts two routines side by side.
 * One works through the steps, waiting for versions and then configs before it starts the rest.
 * The other turns the number of set flags into progress and enters the game once the count reaches
 * eight. A failed step shows a message and the retry button and leaves its flag unset, so a retry
 * runs it again.
 */
#include "core/startup/GameInitializer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "audio/MidiPlayer.h"
#include "core/MessageBus.h"
#include "core/navigation/SceneManager.h"
#include "data/files/CSVReader.h"
#include "data/game/GameManager.h"
#include "data/player/HighScoreManager.h"
#include "data/player/LivesManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "progression/SongHelper.h"
#include "services/AnalyticsHelper.h"

namespace vandor::keyfall {

namespace {

// Indices into stepRoutines_, whose size of 6 must grow with this list. GameStarted and GameStates
// have no slot because they are marked without a routine.
enum StepSlot : std::size_t { Versions, Configs, Store, Achievements, User, Localisation };

}  // namespace

GameInitializer::GameInitializer(engine::GameContext& context, SplashView& splash,
                                 const AdsReadiness& ads, std::string objectName)
    : context_(context), splash_(splash), ads_(ads), objectName_(std::move(objectName)) {
    userDataLoader_ = [this](const std::function<void(bool)>& onDone) {
        context_.Get<ProfileHelper>().InitializeUserData(onDone);
    };
}

void GameInitializer::Start() {
    engine::Log::Info("GameInitializer, {} init......", objectName_);
    MessageBus& bus = context_.Get<MessageBus>();
    if (!bus.IsInitialized()) {
        bus.Initialize();
    }
    splash_.Initialize();
    GameManager& manager = context_.Get<GameManager>();
    manager.LoadLocalGameData();
    manager.SaveGameData();
    manager.Initialize();
    context_.Get<SceneManager>().Initialize();
    MidiPlayer& player = context_.Get<MidiPlayer>();
    player.Initialize();
    player.SetShouldPlay(true);
    OnLanguageConfirmed();
}

void GameInitializer::OnLanguageConfirmed() {
    splash_.ShowLoading();
    InitializeGame();
}

// Clears the flags and marks GameStarted at once, so the count begins at 1 of 8. The splash's
// language callback also leads here, which starts the loading over from the first step.
void GameInitializer::InitializeGame() {
    gamestepInitialized_.fill(false);
    Mark(InitializeState::GameStarted);
    engine::Scheduler& scheduler = context_.Routines();
    steps_.Start(scheduler, C_InitializeGameSteps());
    enter_.Start(scheduler, C_EnterGameWhenReady());
    // Read once now so later reads find it cached.
    static_cast<void>(context_.Get<GameManager>().DeviceID());
}

// Keeps the flags, unlike InitializeGame, so finished steps are skipped. The entering routine
// needs no restart: a failed step keeps the count below eight, and it goes on polling.
void GameInitializer::RetryLastInitialization() {
    splash_.HideMessage();
    splash_.HideRetryButton();
    steps_.Start(context_.Routines(), C_InitializeGameSteps());
}

std::string_view GameInitializer::LanguageFor(std::string_view systemLanguage) {
    // Matches by substring in list order: "Japanese (Japan)" gives "Japanese", while "French"
    // matches nothing and gives "English". The result views the constant table, so it outlives the
    // argument.
    for (std::string_view language : SUPPORTED_LANGUAGES) {
        if (systemLanguage.find(language) != std::string_view::npos) {
            return language;
        }
    }
    return SUPPORTED_LANGUAGES.front();
}

int GameInitializer::CountSet() const {
    return static_cast<int>(
        std::count(gamestepInitialized_.begin(), gamestepInitialized_.end(), true));
}

// An empty log skips the log line but still shows the message. No flag is touched, so the game
// stays on the splash until a retry succeeds.
void GameInitializer::Fail(std::string_view log, std::string_view messageKey) {
    if (!log.empty()) {
        engine::Log::Error(log);
    }
    splash_.ShowMessage(context_.Get<engine::Localization>().Get(messageKey));
    splash_.ShowRetryButton();
}

void GameInitializer::StartAdsPause() {
    time_ = context_.Clock().Time();
}

bool GameInitializer::AdsPauseOver() const {
    // With the ads still loading, a pause begun at time 10 ends at the first poll from time 12 on.
    return ads_.IsInitedAndIsLoaded() || context_.Clock().Time() - time_ >= kAdsDelay;
}

engine::Routine GameInitializer::C_InitializeGameSteps() {
    engine::Scheduler& scheduler = context_.Routines();
    if (!IsSet(InitializeState::GameVersions)) {
        stepRoutines_[Versions].Start(scheduler, C_GameVersions());
    }
    while (!IsSet(InitializeState::GameVersions)) {
        co_await engine::WaitSeconds{kStepPoll};
    }
    // The clock is set once per pause and checked before waiting, so ready ads cost no delay. The
    // seven pauses in this routine can add about 14 seconds.
    for (StartAdsPause(); !AdsPauseOver();) {
        co_await engine::WaitSeconds{kAdsPoll};
    }
    if (!IsSet(InitializeState::GameConfigs)) {
        stepRoutines_[Configs].Start(scheduler, C_GameConfigs());
    }
    while (!IsSet(InitializeState::GameConfigs)) {
        co_await engine::WaitSeconds{kStepPoll};
    }
    // From here each step is only started; the enter routine waits for them all.
    for (StartAdsPause(); !AdsPauseOver();) {
        co_await engine::WaitSeconds{kAdsPoll};
    }
    if (!IsSet(InitializeState::GameStoreData)) {
        stepRoutines_[Store].Start(scheduler, C_StoreData());
    }
    for (StartAdsPause(); !AdsPauseOver();) {
        co_await engine::WaitSeconds{kAdsPoll};
    }
    if (!IsSet(InitializeState::AchievementData)) {
        stepRoutines_[Achievements].Start(scheduler, C_AchievementData());
    }
    for (StartAdsPause(); !AdsPauseOver();) {
        co_await engine::WaitSeconds{kAdsPoll};
    }
    if (!IsSet(InitializeState::UserData)) {
        stepRoutines_[User].Start(scheduler, C_UserData());
    }
    for (StartAdsPause(); !AdsPauseOver();) {
        co_await engine::WaitSeconds{kAdsPoll};
    }
    if (!IsSet(InitializeState::GameLocalization)) {
        stepRoutines_[Localisation].Start(scheduler, C_Localization());
    }
    for (StartAdsPause(); !AdsPauseOver();) {
        co_await engine::WaitSeconds{kAdsPoll};
    }
    if (!IsSet(InitializeState::GameStates)) {
        PrepareGameState();
    }
    // This last pause delays just the end of the routine, and so IsLoading; the entering routine
    // watches the flags and can enter meanwhile.
    for (StartAdsPause(); !AdsPauseOver();) {
        co_await engine::WaitSeconds{kAdsPoll};
    }
}

engine::Routine GameInitializer::C_EnterGameWhenReady() {
    while (true) {
        const int count = CountSet();
        // Each flag is worth one eighth: 5 set flags show 0.625 and 8 show 1. The factor has to
        // change together with NUM_INITIALIZE_STEP.
        splash_.UpdateLoadProgress(static_cast<float>(count) * 0.125f);
        if (count == NUM_INITIALIZE_STEP) {
            break;
        }
        co_await engine::WaitSeconds{kEnterPoll};
    }
    MidiPlayer& player = context_.Get<MidiPlayer>();
    while (!player.IsInitialized()) {
        co_await engine::WaitSeconds{kPlayerPoll};
    }
    SongHelper::CalStoreData(context_);
    // Set before EnterGame, so whatever that call triggers already sees HasEntered as true.
    entered_ = true;
    splash_.EnterGame();
}

engine::Routine GameInitializer::C_GameVersions() {
    co_await engine::WaitSeconds{0.5f};
    context_.Get<GameManager>().LoadLocalGameVersions();
    Mark(InitializeState::GameVersions);
}

engine::Routine GameInitializer::C_GameConfigs() {
    context_.Get<GameManager>().LoadGameConfigDataFromLocal();
    co_await engine::WaitSeconds{0.25f};
    OnGameConfigInitialized();
}

void GameInitializer::OnGameConfigInitialized() {
    engine::Log::Info("Initializing ads");
    engine::Log::Info("Initializing analytics");
    context_.Get<AnalyticsHelper>().Start();
    engine::Log::Info("Initializing notification");
    Mark(InitializeState::GameConfigs);
}

engine::Routine GameInitializer::C_StoreData() {
    context_.Get<GameManager>().LoadStoreDataFromLocal();
    co_await engine::WaitSeconds{0.25f};
    Mark(InitializeState::GameStoreData);
}

engine::Routine GameInitializer::C_AchievementData() {
    GameManager& manager = context_.Get<GameManager>();
    manager.LoadLocalAchievementData();
    co_await engine::WaitSeconds{0.25f};
    // The callback sets the flag, not the end of this routine, so the step may outlast it. On
    // failure the error text is dropped and the player sees the message.
    manager.RefreshAchievementData(
        [this] { Mark(InitializeState::AchievementData); },
        [this](const std::string&) { Fail({}, "er_download_ach_failed"); });
}

engine::Routine GameInitializer::C_UserData() {
    ProfileHelper& profile = context_.Get<ProfileHelper>();
    // A retry can run this step again; a profile that already has a host is not connected a second
    // time.
    if (profile.Host() == nullptr) {
        context_.Get<GameManager>().ConnectProfile(profile);
    }
    profile.Initialize();
    co_await engine::WaitSeconds{0.25f};
    engine::Log::Info("Initializing user data...");
    userDataLoader_([this](bool success) { OnUserDataInitialized(success); });
}

void GameInitializer::OnUserDataInitialized(bool success) {
    if (!success) {
        Fail("Error loading user data", "er_download_userdata_failed");
        return;
    }
    // Lives and high scores wait for the player's data, and the flag comes last so the game cannot
    // be entered before they are initialized.
    context_.Get<LivesManager>().Initialize();
    context_.Get<HighScoreManager>().Initialize();
    Mark(InitializeState::UserData);
}

engine::Routine GameInitializer::C_Localization() {
    co_await engine::WaitSeconds{0.1f};
    context_.Get<GameManager>().RefreshLocalizationData(
        [this] { OnGameLocalizationDataInitialized(); },
        [this](const std::string& error) {
            Fail("Error downloading game localization data: " + error,
                 "er_download_localization_failed");
        });
}

void GameInitializer::OnGameLocalizationDataInitialized() {
    const std::vector<std::uint8_t>& bytes = context_.Get<GameManager>().LocalizationData();
    // Empty data is no failure here: the step logs a warning and is still marked, so startup goes
    // on without loading a table.
    if (bytes.empty()) {
        engine::Log::Warning("Can't load localization CSV");
    } else {
        std::vector<engine::Localization::Row> rows;
        // The size is passed along because the bytes need not end in a zero. The view borrows the
        // manager's buffer, which must stay unchanged while it is parsed.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        utils::CSVReader::LoadFromString(
            text, [&rows](int, const std::vector<std::string>& line) { rows.push_back(line); });
        engine::Localization& localization = context_.Get<engine::Localization>();
        localization.Load(rows);
        localization.SetLanguage(localization.CurrentLanguage());
    }
    Mark(InitializeState::GameLocalization);
}

void GameInitializer::PrepareGameState() {
    context_.Get<MidiPlayer>().LoadBackgroundSong();
    context_.Get<GameManager>().ResetSessionData();
    Mark(InitializeState::GameStates);
}

}  // namespace vandor::keyfall
