/*
 * Takes the chosen song to a playing run and leads away from it when the run ends. Each opening
 * attaches the handlers, resets the visit's flags and calls LoadLevel, which picks a route: the
 * last run's tiles, a packaged bundle, or notes that are present or downloaded and go through
 * PrepareLevel. All routes meet in StartNewGame, the one place that takes a life. The game logic
 * object outlives a visit, so its tiles can be reused, and is replaced only when the skin mode
 * changes. currentState_ tells how far the loading got, and RefreshUI shows it.
 */
#include "gameplay/match/MainGameSceneController.h"

#include <algorithm>
#include <utility>

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "data/player/LivesManager.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/rules/SongPlayability.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "loading/StartOrder.h"

namespace vandor::keyfall {

namespace {

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// The parameter is moved into services_, so the game logic is built from the member.
MainGameSceneController::MainGameSceneController(engine::GameContext& context,
                                                 MatchServices services)
    : SceneController(context),
      services_(std::move(services)),
      levelLoader_(context),
      gamelogic_(std::make_unique<KeyfallGamePlay>(context, services_.gameplay, services_.seed)) {}

MainGameSceneController::~MainGameSceneController() {
    // The routine and the handlers all capture `this`, so both are released before the members go.
    startGame_.Stop();
    UnsubscribeHandlers(false);
}

void MainGameSceneController::OnCreate() {
    layout_ = BuildMainGameLayout(Context(), Root());
    layout_.backButton->AddOnClick([this] { OnHomeButtonClicked(); });
    layout_.retryButton->AddOnClick([this] { OnRetryButtonClicked(); });
}

// The handlers are attached before LoadLevel, so no event of this visit's loading is missed.
void MainGameSceneController::OnActivate() {
    // Not the base activation: this screen does its own set-up at every opening.
    SubscribeHandlers();
    gamelogic_->ShowOnStage(true);
    // A trial is known only from the data that follows; every visit starts as a normal one.
    tryUseSkin_ = false;
    // These two flags belong to one visit: whether LoadLevel took up the last run's tiles, and
    // whether the life and the turn have been counted.
    reusedAtActivation_ = false;
    visitCounted_ = false;
    currentState_ = UIState::Initialized;
    RefreshUI(UIState::Initialized);
    // The timer of the last visit hid the cover, so it has to be shown again.
    for (engine::Node* node : layout_.listToDisable) {
        node->SetActive(true);
    }
    layout_.loaderPanel->SetActive(true);
    // Must follow the line that shows the loading panel: with reusable tiles LoadLevel starts the
    // game at once and hides the panel, which would otherwise end up over the board.
    LoadLevel();
    hideList_.Start(Context().Routines(), HideListToDisable());
}

void MainGameSceneController::OnDeactivate() {
    // A loading left behind would start a run (and take a life) on another screen.
    startGame_.Stop();
    // The download error handler stays attached after leaving; SubscribeHandlers removes it at the
    // next opening before it adds a new one.
    UnsubscribeHandlers(true);
    gamelogic_->ShowOnStage(false);
    SceneController::OnDeactivate();
}

void MainGameSceneController::OnReceiveData(const engine::SceneData& data) {
    OnSet(data);
}

void MainGameSceneController::OnSet(const engine::SceneData& data) {
    if (!data.HasValue()) {
        return;
    }
    // Data that is not text carries no command and is ignored.
    const std::string* text = data.Get<std::string>();
    if (text == nullptr) {
        return;
    }
    command_ = *text;
    AchievementLog& achievements = services_.gameplay.achievements;
    // The commands are found as parts of the text and the first match wins, so a text with both
    // "replay" and "continue" counts as a replay.
    if (Contains(command_, "replay")) {
        achievements.LogAchievement("numTimeReplay", 1);
    } else if (Contains(command_, "continue")) {
        achievements.LogAchievement("numTimeContinue", 1);
        ContinueGame(true);
    } else if (Contains(command_, "try_use_skin")) {
        // A load still on its way needs no more than this flag, because it is read only when the
        // game logic is initialized.
        tryUseSkin_ = true;
        if (reusedAtActivation_ && !gamelogic_->State().tryUseSkin) {
            // The last run's tiles were taken up before the trial was known: the trial
            // board is made again, without a second life for the same visit.
            engine::Log::Info("Skin trial of the song just played: preparing the trial board");
            reusedAtActivation_ = false;
            Context().Get<InGameUIController>().gameStarted = false;
            // Reusing the tiles already moved the state to TransitioningToGamePlay, in which
            // StartNewGame returns at once; without this reset the trial board would never start.
            currentState_ = UIState::Initialized;
            RefreshUI(UIState::Initialized);
            layout_.loaderPanel->SetActive(true);
            startGame_.Start(Context().Routines(), C_StartGame());
        }
    }
    command_.clear();
}

void MainGameSceneController::LoadLevel() {
    const auto& current = Context().Get<GameManager>().SessionData().currentLevel;
    if (current == nullptr || current->songData == nullptr) {
        engine::Log::Warning("The game screen was opened without a song to play");
        problem_ = "there is no song to play";
        currentState_ = UIState::DownloadError;
        RefreshUI(UIState::DownloadError);
        return;
    }
    // A copy, so the session's level stays as it is until PrepareLevel puts the completed one in
    // its place.
    levelData_ = *current;
    if (CanReuseRun()) {
        // Set before the start, so that OnSet can tell a reused board from a fresh one if a trial
        // command follows.
        reusedAtActivation_ = true;
        StartNewGame();
        return;
    }
    startGame_.Start(Context().Routines(), C_StartGame());
}

// The tiles are reusable only for a song of the same name in the same skin mode, and only if they
// are complete: a run that is still preparing, or that has none, is loaded anew. At an opening
// tryUseSkin_ is false, so a trial's board is not taken up then.
bool MainGameSceneController::CanReuseRun() const {
    const GamePlayState& run = gamelogic_->State();
    const auto& cached = gamelogic_->CachedLevelData().songData;
    return run.isInit && cached != nullptr && cached->name == levelData_.songData->name &&
           run.tryUseSkin == tryUseSkin_ && !run.listTilesData.empty() &&
           !gamelogic_->IsPreparingTiles();
}

// Each wait is a point where leaving the screen can end the routine, so nothing after it runs for
// a screen that has closed. On two of the routes it returns early and a callback starts the game
// later.
engine::Routine MainGameSceneController::C_StartGame() {
    currentState_ = UIState::Downloading;
    RefreshUI(UIState::Downloading);
    co_await engine::WaitSeconds{kDownloadingDelay};
    if (!levelData_.noteData.empty()) {
        // A song file opened on the device: its notes are here, only its tiles are missing.
        PrepareLevel(levelData_);
        co_return;
    }
    tileData_ = FindBundle(levelData_.songData->storeID);
    if (tileData_) {
        if (auto problem = WhyBundleUnplayable(*tileData_); !problem.empty()) {
            // A broken bundle is no reason to refuse the song: its file is fetched instead.
            engine::Log::Warning("Packaged tiles of {} cannot be played ({}); downloading the song",
                                 levelData_.songData->storeID, problem);
            tileData_.reset();
        }
    }
    // The empty check comes first, since a bundle dropped above has no version to read. Any
    // difference counts, not just an older bundle: version 3 against the song's 2 is downloaded
    // too.
    if (!tileData_ || tileData_->songDataModel->version != levelData_.songData->version) {
        tileData_.reset();
        co_await engine::NextFrame{};
        // The routine ends here; OnSongParsed or OnSongDownloadError carries on.
        levelLoader_.DownLoadAndCacheSongData(levelData_.songData);
        co_return;
    }
    SetProgress(1.0f);
    co_await engine::WaitSeconds{kBundleDelay};
    // Comes before Initialize because it may replace the game logic object, and with it everything
    // set on the old one.
    MatchRunObjectToVisit();
    gamelogic_->Initialize(tryUseSkin_);
    co_await engine::NextFrame{};
    gamelogic_->SetLevelData(levelData_);
    co_await engine::NextFrame{};
    // Points into the member and not a local, so the tiles outlive this routine.
    gamelogic_->SetTilesData(&*tileData_);
    co_await engine::NextFrame{};
    StartNewGame();
}

std::optional<SongTileData> MainGameSceneController::FindBundle(const std::string& storeID) {
    // A bundle source given with the services takes the place of the packaged resources entirely;
    // there is no fallback when it finds nothing.
    if (services_.bundles) {
        return services_.bundles(storeID);
    }
    return SaveBinarySongDataSystem::LoadTileDataFromResource(Context().Platform().resources,
                                                              storeID);
}

void MainGameSceneController::OnSongParsed(bool isSucceed, const LevelDataModel* level) {
    if (!isSucceed || level == nullptr) {
        return;
    }
    PrepareLevel(*level);
}

void MainGameSceneController::PrepareLevel(const LevelDataModel& level) {
    // The routine passes levelData_ itself, which needs no copying. From a parsed file only the
    // musical parts are taken, so songData stays that of the song chosen at the opening.
    if (&level != &levelData_) {
        levelData_.playbackData = level.playbackData;
        levelData_.noteData = level.noteData;
        levelData_.BPM = level.BPM;
        levelData_.tickPerQuarterNote = level.tickPerQuarterNote;
        levelData_.denominator = level.denominator;
    }
    // Stable: notes that start together keep the file's order, so a song always
    // makes the same tiles.
    SortTracksByStart(levelData_);
    // The session now holds the sorted notes, so a later load of this level finds noteData filled
    // and skips both the bundle and the download.
    Context().Get<GameManager>().SessionData().currentLevel =
        std::make_shared<LevelDataModel>(levelData_);
    MatchRunObjectToVisit();
    gamelogic_->Initialize(tryUseSkin_);
    gamelogic_->SetLevelData(levelData_);
    currentState_ = UIState::ParsingLevelData;
    RefreshUI(UIState::ParsingLevelData);
    // Copied into the callbacks below, which may run after this method has returned.
    auto fail = [this](const std::string& message) {
        engine::Log::Error("Error trying to parse song data: " + message);
        problem_ = message;
        currentState_ = UIState::ParseError;
        RefreshUI(UIState::ParseError);
    };
    // Checked before any tiles are made; a tempo that cannot be used ends in the error state with
    // the retry button.
    if (auto problem =
            CheckTempo(*levelData_.songData, levelData_.BPM, levelData_.tickPerQuarterNote);
        !problem.empty()) {
        fail(problem);
        return;
    }
    gamelogic_->PrepareTileData([this](float progress) { SetProgress(progress); },
                                [this, fail] {
                                    if (!IsActive()) {
                                        // Left meanwhile: the tiles wait for the next visit.
                                        return;
                                    }
                                    if (gamelogic_->State().listTilesData.empty()) {
                                        fail("the song has no tiles");
                                        return;
                                    }
                                    SetProgress(1.0f);
                                    StartNewGame();
                                },
                                fail);
}

// Every loading route ends here, and a second call during the same start does nothing. The state
// guards against a double start, while visitCounted_ guards against a second life when the board
// is made again within one visit.
void MainGameSceneController::StartNewGame() {
    if (currentState_ == UIState::TransitioningToGamePlay) {
        return;
    }
    startTime_ = Context().Clock().RealtimeSinceStartup();
    // Reads the old value and marks the visit in one step: the first start gets false and pays the
    // life, a later one in the same visit gets true and skips it.
    const bool counted = std::exchange(visitCounted_, true);
    if (!counted) {
        Context().Get<LivesManager>().ReduceLife();
        services_.gameplay.analytics.LogLevelStarted(levelData_.songData ? levelData_.songData->name
                                                                         : std::string{});
    }
    currentState_ = UIState::TransitioningToGamePlay;
    // The game is prepared before the board is told that it started, so the board never counts as
    // started with the last run's state.
    gamelogic_->PrepareNewGame();
    Context().Get<InGameUIController>().gameStarted = true;
    if (!counted) {
        services_.gameplay.achievements.LogAchievement("numTurnPlayed", 1);
    }
    layout_.loaderPanel->SetActive(false);
}

// A run object keeps the skin mode it was initialized with, so a visit in the other mode needs a
// new object. One that was never initialized fits either mode and is kept.
void MainGameSceneController::MatchRunObjectToVisit() {
    if (!gamelogic_->State().isInit || gamelogic_->State().tryUseSkin == tryUseSkin_) {
        return;
    }
    // The ids belong to the old object's events, so they are given back before it goes. The new
    // object is subscribed below, as SubscribeHandlers has already run for this visit.
    if (gameOverHandler_ != 0) {
        gamelogic_->OnGameOver.Unsubscribe(gameOverHandler_);
        gamelogic_->OnWinGame.Unsubscribe(winHandler_);
    }
    // Destroys the old object before the new one is built; the assignment alone would build the
    // new one first and have both alive for a moment.
    gamelogic_.reset();
    gamelogic_ = std::make_unique<KeyfallGamePlay>(Context(), services_.gameplay, services_.seed);
    gameOverHandler_ = gamelogic_->OnGameOver.Subscribe([this] { OnGameOver(); });
    winHandler_ = gamelogic_->OnWinGame.Subscribe([this] { OnWinGame(); });
}

void MainGameSceneController::SubscribeHandlers() {
    // Clears what is still attached, including the error handler kept from the last visit, so no
    // event is handled twice.
    UnsubscribeHandlers(false);
    parsedHandler_ = levelLoader_.OnSongParsed.Subscribe(
        [this](bool ok, const LevelDataModel* level) { OnSongParsed(ok, level); });
    errorHandler_ = levelLoader_.OnDownloadSongError.Subscribe(
        [this](const std::string& message) { OnSongDownloadError(message); });
    progressHandler_ = levelLoader_.OnDownloadSongProgress.Subscribe(
        [this](float progress) { OnSongDownloading(progress); });
    gameOverHandler_ = gamelogic_->OnGameOver.Subscribe([this] { OnGameOver(); });
    winHandler_ = gamelogic_->OnWinGame.Subscribe([this] { OnWinGame(); });
}

void MainGameSceneController::UnsubscribeHandlers(bool keepDownloadError) {
    // Each id is swapped for 0, which stands for no subscription, so this can run again without
    // giving back the same id twice.
    levelLoader_.OnSongParsed.Unsubscribe(std::exchange(parsedHandler_, 0));
    levelLoader_.OnDownloadSongProgress.Unsubscribe(std::exchange(progressHandler_, 0));
    if (!keepDownloadError) {
        levelLoader_.OnDownloadSongError.Unsubscribe(std::exchange(errorHandler_, 0));
    }
    gamelogic_->OnGameOver.Unsubscribe(std::exchange(gameOverHandler_, 0));
    gamelogic_->OnWinGame.Unsubscribe(std::exchange(winHandler_, 0));
}

engine::Routine MainGameSceneController::HideListToDisable() {
    co_await engine::WaitSeconds{kHideDelay};
    for (engine::Node* node : layout_.listToDisable) {
        node->SetActive(false);
    }
}

void MainGameSceneController::OnSongDownloading(float progress) {
    SetProgress(progress);
}

void MainGameSceneController::OnSongDownloadError(const std::string& message) {
    engine::Log::Warning("Song download failed with error: " + message);
    // The reason is kept here, while the screen shows only the general translated text for the
    // state.
    problem_ = message;
    currentState_ = UIState::DownloadError;
    RefreshUI(UIState::DownloadError);
}

void MainGameSceneController::SetProgress(float value) {
    layout_.progressbar->SetValue(std::clamp(value, 0.0f, 1.0f));
}

void MainGameSceneController::OnGameOver() {
    auto& board = Context().Get<InGameUIController>();
    SceneManager& scenes = Context().Get<SceneManager>();
    // A trial returns to the home screen on a loss as on a win: no continue popup and no result.
    if (tryUseSkin_) {
        board.gameStarted = false;
        scenes.OpenScene(Scenes::HomeUI, std::string("from_skin"));
        return;
    }
    if (!gamelogic_->State().isListenThisSong && gamelogic_->CanContinue()) {
        // The run stays in its game over until the popup decides.
        scenes.OpenPopup(Scenes::ContinuePopup, this);
        return;
    }
    board.gameStarted = false;
    EndGame();
}

void MainGameSceneController::OnWinGame() {
    Context().Get<InGameUIController>().gameStarted = false;
    if (tryUseSkin_) {
        Context().Get<SceneManager>().OpenScene(Scenes::HomeUI, std::string("from_skin"));
        return;
    }
    services_.gameplay.analytics.LogClickItem(ClickItem::FinishGame);
    EndGame();
}

// Also called by the continue popup when its time runs out or the Back key is pressed.
void MainGameSceneController::EndGame() {
    Context().Get<SceneManager>().OpenScene(Scenes::ResultUI, this);
    const float played = Context().Clock().RealtimeSinceStartup() - startTime_;
    // Only whole minutes count and the rest is dropped: 150 seconds add 2, and 59 seconds write
    // nothing. The time runs from StartNewGame, so it includes the wait in the continue popup.
    const int minutes = static_cast<int>(played / 60.0f);
    if (minutes > 0) {
        platform::Preferences& preferences = Context().Platform().preferences;
        preferences.SetInt(kTimePlayInGameKey, preferences.GetInt(kTimePlayInGameKey, 0) + minutes);
        preferences.Save();
    }
}

void MainGameSceneController::ContinueGame(bool afterPause) {
    gamelogic_->ContinueGame(afterPause);
}

void MainGameSceneController::OnHomeButtonClicked() {
    Context().Get<SceneManager>().OpenScene(Scenes::SongList);
}

void MainGameSceneController::OnRetryButtonClicked() {
    // Starts the choice of route over with the session's current level. visitCounted_ is left
    // alone, so a retry cannot cost a second life.
    currentState_ = UIState::Initialized;
    RefreshUI(UIState::Initialized);
    LoadLevel();
}

void MainGameSceneController::RefreshUI(UIState state) {
    const auto& texts = Context().Get<engine::Localization>();
    // Sets all four widgets at once, so nothing from the previous state lingers, and hands the
    // text key back so that each case fits on one line.
    auto show = [this](bool errorButtons, bool progress, const char* message) {
        layout_.backButton->SetActive(errorButtons);
        layout_.retryButton->SetActive(errorButtons);
        layout_.progressbar->SetActive(progress);
        layout_.lbMessage->SetActive(true);
        return message;
    };
    const char* message = nullptr;
    switch (state) {
        case UIState::Initialized:
        case UIState::Downloading:
            message = show(false, true, "maingame_downloading");
            // The bar starts from zero only here; ParsingLevelData keeps the value that the
            // download reached until the first progress report.
            layout_.progressbar->SetValue(0.0f);
            break;
        case UIState::ParsingLevelData:
            message = show(false, true, "maingame_preparing");
            break;
        case UIState::DownloadError:
            message = show(true, false, "er_download_song_failed");
            break;
        case UIState::ParseError:
            message = show(true, false, "er_parse_song_failed");
            break;
        case UIState::TransitioningToGamePlay:
            layout_.lbMessage->SetActive(false);
            // Leaves before the text is set, because `message` is still null in this state.
            return;
    }
    layout_.lbMessage->SetText(texts.Get(message));
}

}  // namespace vandor::keyfall
