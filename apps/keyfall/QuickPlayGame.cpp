#include "QuickPlayGame.h"

#include <cctype>
#include <filesystem>
#include <random>
#include <utility>

#include "audio/MidiPlayer.h"
#include "authoring/MidiImporter.h"
#include "authoring/PlayableSongFile.h"
#include "backends/desktop/input/KeyTouchPoint.h"
#include "data/files/CSVReader.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/core/WholeFile.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/rules/RunSpeed.h"
#include "gameplay/rules/SongPlayability.h"
#include "gameplay/run/Counter.h"
#include "gameplay/run/ReplayFile.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "loading/SongFile.h"

namespace vandor::keyfall::desktop {

using backends::desktop::KeyAction;
using engine::Log;

namespace {

constexpr const char* kSampleStoreId = "sample_ode";
constexpr const char* kSampleSongName = "Ode to Joy";
// The sample song's source file, for a build whose packaged bundle is missing.
constexpr const char* kSampleSongResource = "midi/sample_ode";
constexpr int kSampleTickPerTile = 480;
// A run waits this long for the piano; without samples it starts silent.
constexpr float kPianoWaitSeconds = 5.0f;

// A song file has no catalogue entry: its title comes from its name, "my_song-2"
// shown as "My Song 2"; the packaged sample's file has its own title.
std::string SongTitleFromFile(const std::string& file) {
    const std::string stem = std::filesystem::path(file).stem().string();
    if (stem == kSampleStoreId) {
        return kSampleSongName;
    }
    std::string title;
    bool wordStart = true;
    for (const char c : stem) {
        if (c == '_' || c == '-' || c == ' ') {
            if (!title.empty() && title.back() != ' ') {
                title += ' ';
            }
            wordStart = true;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        title += wordStart && byte < 0x80 ? static_cast<char>(std::toupper(byte)) : c;
        wordStart = false;
    }
    while (!title.empty() && title.back() == ' ') {
        title.pop_back();
    }
    return title.empty() ? stem : title;
}

std::uint32_t RunSeed() {
    std::random_device entropy;
    return entropy();
}

}  // namespace

QuickPlayGame::QuickPlayGame(backends::desktop::DesktopHost& host, const QuickPlayOptions& options)
    : host_(host),
      context_(host.Context()),
      options_(options),
      player_(context_),
      skins_(options.skin, options.skin),
      runConfig_(player_.Config()),
      sessionSeed_(RunSeed()),
      banner_(std::make_unique<StatusBanner>(context_)),
      panel_(std::make_unique<RunEndPanel>(context_, [this] { PlayAgain(); })),
      diamondCount_("lbDiamondCount") {
    // No continue is offered: the popup and its price belong to the whole game.
    runConfig_.maxContinuePerGame = 0;
    host_.SetKeyTarget([this](KeyAction action) -> std::optional<engine::Vec2> {
        if (phase_ != Phase::Playing) {
            return std::nullopt;
        }
        return backends::desktop::KeyTouchPoint(context_.Get<InGameUIController>(), action);
    });
    host_.SetKeyHandler([this](KeyAction action) { OnKey(action); });
    lifecycleToken_ = context_.AppLifecycle().Subscribe([this](platform::AppLifecycleEvent event) {
        if (event == platform::AppLifecycleEvent::Paused ||
            event == platform::AppLifecycleEvent::Resumed) {
            OnBackground(event == platform::AppLifecycleEvent::Paused);
        }
    });
    context_.Get<MidiPlayer>().Initialize();
    LoadTexts();
    loadingSince_ = context_.Clock().RealtimeSinceStartup();
    banner_->Show("Loading", "the piano and the song");
    updateId_ = context_.AddUpdate([this] { Update(); });
    visit_ = LoadSong();
    if (!visit_) {
        // The board still shows behind the failure; the screen finds no song to load.
        visit_ = std::make_unique<MatchVisit>(context_, Services(), LevelDataModel{});
    }
    visit_->Open();
}

MatchServices QuickPlayGame::Services() {
    return {{achievements_, analytics_, player_, skins_, runConfig_}, video_, sessionSeed_, {}};
}

QuickPlayGame::~QuickPlayGame() {
    if (phase_ == Phase::Playing || phase_ == Phase::Paused) {
        WriteReplay();  // quit during a run: that run is the last one
    }
    context_.RemoveUpdate(updateId_);
    host_.SetKeyTarget(nullptr);
    host_.SetKeyHandler(nullptr);
    context_.AppLifecycle().Unsubscribe(lifecycleToken_);
}

std::unique_ptr<MatchVisit> QuickPlayGame::LoadSong() {
    const MatchServices services = Services();
    const auto& resources = context_.Platform().resources;
    const std::string file = options_.SongFile();
    if (file.empty()) {
        auto bundle = SaveBinarySongDataSystem::LoadTileDataFromResource(resources, kSampleStoreId);
        if (bundle) {
            if (auto problem = WhyBundleUnplayable(*bundle); !problem.empty()) {
                Log::Warning("The sample song's tile bundle cannot be played ({})", problem);
                bundle.reset();
            }
        }
        if (bundle) {
            // Quick play has no catalogue to name the song.
            if (bundle->songDataModel->name.empty()) {
                bundle->songDataModel->name = kSampleSongName;
            }
            return std::make_unique<MatchVisit>(context_, services, *bundle);
        }
        Log::Warning(
            "The sample song's tile bundle is missing; making its tiles from the song file");
    }
    // A song file has no catalogue entry: its identity is its content, and the run may reach
    // the top of the star speed table.
    SongFileSettings song;
    song.tickPerTile = options_.tickPerTile;
    song.topSpeedFactor = kTopSpeedFactor;
    std::vector<std::uint8_t> bytes;
    if (file.empty()) {
        auto packaged = resources.LoadBytes(kSampleSongResource);
        if (!packaged) {
            Fail(std::string("cannot read ") + kSampleSongResource);
            return nullptr;
        }
        bytes = std::move(*packaged);
        song.tickPerTile = kSampleTickPerTile;
        song.name = kSampleSongName;
    } else {
        engine::WholeFile read = ReadSongFileFromDisk(file);
        if (!read.Ok()) {
            Fail(read.error);
            return nullptr;
        }
        song.name = SongTitleFromFile(file);
        try {
            authoring::PlayableSongFile playable = authoring::MakePlayable(
                read.bytes, options_.tickPerTile, std::filesystem::path(file).filename().string());
            if (!playable.choice.empty()) {
                Log::Info("{}", playable.choice);
            }
            bytes = std::move(playable.bytes);
            song.tickPerTile = playable.tickPerTile;
        } catch (const authoring::ImportError& error) {
            Fail(std::string("it is not a two-track song and cannot be imported: ") + error.what());
            return nullptr;
        }
    }
    std::string error;
    auto level = LoadSongFile(bytes, song, &error);
    if (!level) {
        Fail(error);
        return nullptr;
    }
    // The game screen sorts its notes and makes (or finds in the cache) its tiles.
    return std::make_unique<MatchVisit>(context_, services, std::move(*level));
}

void QuickPlayGame::LoadTexts() {
    // The game screen's buttons and messages are the packaged texts, as in the whole game.
    const auto text = context_.Platform().resources.LoadText("localization");
    if (!text) {
        Log::Warning("No packaged texts: the game screen shows its keys");
        return;
    }
    std::vector<engine::Localization::Row> rows;
    utils::CSVReader::LoadFromString(
        *text, [&rows](int, const std::vector<std::string>& line) { rows.push_back(line); });
    engine::Localization& texts = context_.Get<engine::Localization>();
    if (texts.Load(rows)) {
        texts.SetLanguage(texts.CurrentLanguage());
    }
}

void QuickPlayGame::Fail(const std::string& error) {
    failure_ = error.empty() ? std::string("the song cannot be played") : error;
    Log::Error("The song cannot be played: {}", failure_);
    phase_ = Phase::Failed;
    if (MainGameSceneController* game = visit_ ? visit_->FindGame() : nullptr) {
        HideTitleCard(game->Gameplay());
    }
    banner_->Show("This song cannot be played", failure_);
}

bool QuickPlayGame::RunMoving() const {
    if (phase_ != Phase::Playing) {
        return false;
    }
    const GameState state = visit_->Gameplay().CurrentGameStage();
    return state == GameState::Playing || state == GameState::AutoPlay;
}

void QuickPlayGame::ShowDiamonds() {
    std::string shown = std::to_string(player_.Profile().CurrentDiamond());
    if (diamondCount_.GetText() != shown) {
        diamondCount_.SetText(std::move(shown));
    }
}

void QuickPlayGame::HideTitleCard(KeyfallGamePlay& gameplay) {
    // No song: its title card would show an empty title and a best of 0.
    gameplay.Screen().hud.infoTile->SetActive(false);
}

void QuickPlayGame::OnGameScreenMade(KeyfallGamePlay& gameplay) {
    if (phase_ == Phase::Failed) {
        HideTitleCard(gameplay);
    }
    // The board's icon has no number of its own; quick play has no header to show one.
    const GameHudLayout& hud = gameplay.Screen().hud;
    engine::TextVisual count;
    count.fontSize = 46.0f;
    count.bold = true;
    count.align = engine::TextAlign::Left;
    count.color = engine::Color::Rgb(0x1a9be0);  // readable on light and dark skins
    diamondCount_.AddText(count);
    diamondCount_.SetParent(hud.root.get());
    const engine::Vec3 icon = hud.diamondTarget->LocalPosition();
    diamondCount_.SetLocalPosition({icon.x + hud.diamondTarget->Size().x + 14.0f, icon.y, 0.0f});
    diamondCount_.SetSize({240.0f, hud.diamondTarget->Size().y});
}

void QuickPlayGame::Update() {
    TapInterface();
    ShowDiamonds();
    MainGameSceneController* game = visit_->FindGame();
    if (game == nullptr) {
        return;  // the navigation opens the screen after its own short wait
    }
    if (!std::exchange(screenMade_, true)) {
        OnGameScreenMade(game->Gameplay());
    }
    switch (phase_) {
        case Phase::Loading:
            WhileLoading();
            break;
        case Phase::Playing: {
            const GameState state = game->Gameplay().CurrentGameStage();
            if (!startedAt_ && (state == GameState::Playing || state == GameState::AutoPlay)) {
                // The start tap was handled in this frame's input, before this update.
                startedAt_ = context_.Clock().Time();
            }
            const MatchVisit::End end = visit_->Decision();
            if (end == MatchVisit::End::ContinueOffered) {
                visit_->DeclineContinue();  // none is offered; should one be, the run ends
            } else if (end != MatchVisit::End::None) {
                endedAt_ = context_.Clock().Time();
                ShowEnd();
                break;
            }
            ShowWaitingState();
            break;
        }
        default:
            break;
    }
}

void QuickPlayGame::WhileLoading() {
    MainGameSceneController& game = visit_->Game();
    if (game.CurrentState() == UIState::ParseError ||
        game.CurrentState() == UIState::DownloadError) {
        Fail(game.Problem());
        return;
    }
    if (!runSeeded_ && visit_->Board().IsSetUp()) {
        // Before the board's first random choice of the run, as a replay seeds it.
        PrepareRunRecord();
    }
    if (!visit_->IsReady()) {
        return;
    }
    const bool pianoReady = context_.Get<MidiPlayer>().IsInitialized();
    const bool waitedEnough =
        context_.Clock().RealtimeSinceStartup() - loadingSince_ >= kPianoWaitSeconds;
    if (!pianoReady && !waitedEnough) {
        // The start tile waits for the piano.
        visit_->Board().gameStarted = false;
        return;
    }
    if (!pianoReady) {
        Log::Warning("The piano is still loading; the run starts without it");
    }
    StartRun();
}

void QuickPlayGame::PrepareRunRecord() {
    runSeeded_ = true;
    visit_->Board().KeepTouchesRead(!options_.record.empty());
    if (options_.record.empty()) {
        return;
    }
    // Each run its own seed, so a replay of a later run needs no earlier one.
    replay_ = {};
    replay_.seed = sessionSeed_;
    replay_.runSeed = RunSeed();
    visit_->Gameplay().ReseedRandom(*replay_.runSeed);
    replay_.settings.minutesPlayed =
        context_.Platform().preferences.GetInt(KeyfallGamePlay::kTimePlayInGameKey, 0);
}

void QuickPlayGame::ShowWaitingState() {
    // A run held by the window losing focus says so, and says how to go on.
    switch (visit_->Gameplay().CurrentGameStage()) {
        case GameState::Paused:
            banner_->Show("Paused");
            break;
        case GameState::Continue:
            banner_->Show("Ready?", "tap the next tile or press Space");
            break;
        default:
            if (banner_->Visible()) {
                banner_->Hide();
            }
            break;
    }
}

void QuickPlayGame::StartRun() {
    banner_->Hide();
    panel_->Hide();
    phase_ = Phase::Playing;
    startedAt_.reset();
    endedAt_ = 0.0f;
    InGameUIController& board = visit_->Board();
    board.gameStarted = true;
    if (options_.Listening() || options_.benchFrames > 0) {
        board.PlayAutoGame();
    }
}

void QuickPlayGame::ShowEnd() {
    const KeyfallGamePlay& gameplay = visit_->Gameplay();
    const GamePlayState& run = gameplay.State();
    auto& counter = context_.Get<Counter>();
    const int score = counter.GetQuantity(Counter::KeyScore);
    const int stars = counter.GetQuantity(Counter::KeyStar);
    const bool won = gameplay.CurrentGameStage() == GameState::WinGame;
    const auto& song = gameplay.CachedLevelData().songData;
    RunSummary summary;
    summary.songName = song ? song->name : std::string{};
    summary.score = score;
    summary.stars = stars;
    if (run.isListenThisSong) {
        summary.ending = RunSummary::Ending::Listened;
    } else {
        summary.ending = won ? RunSummary::Ending::Won : RunSummary::Ending::Lost;
        const std::string storeID = song ? song->storeID : std::string{};
        summary.newBest = player_.RecordRun(storeID, score, stars);
    }
    const float seconds = startedAt_ ? endedAt_ - *startedAt_ : 0.0f;
    Log::Info("Run ended: {}, score {}, stars {}, {} tiles in {:.1f} s", won ? "won" : "lost",
              score, stars, run.numTileConsumed, seconds);
    phase_ = Phase::Ended;
    WriteReplay();
    // The listen run's stop button has nothing left to stop, and lies under the card.
    visit_->Gameplay().Screen().hud.btnStopAutoPlay->SetActive(false);
    panel_->Show(summary);
}

void QuickPlayGame::PlayAgain() {
    if (phase_ != Phase::Ended) {
        return;
    }
    // The card stays until the game screen has opened again on the song's tiles.
    phase_ = Phase::Loading;
    PrepareRunRecord();
    visit_->Open("replay");
}

void QuickPlayGame::OnKey(KeyAction action) {
    switch (action) {
        case KeyAction::PressStart:
            if (phase_ == Phase::Ended) {
                PlayAgain();
            } else if (phase_ == Phase::Paused) {
                // Back to the run; like a return from the background it waits for a tap.
                phase_ = Phase::Playing;
                pausedByBack_ = false;
                banner_->Hide();
                PauseRun(false);
            }
            break;
        case KeyAction::Back:
            // Back before the start tile was pressed leaves, as from any title screen;
            // during a run it pauses.
            if (phase_ == Phase::Playing && visit_->Decision() == MatchVisit::End::None &&
                visit_->Gameplay().CurrentGameStage() != GameState::Initialized) {
                phase_ = Phase::Paused;
                pausedByBack_ = true;
                PauseRun(true);
                banner_->Show("Paused", "Space: go on    Esc: quit");
            } else {
                quit_ = true;
            }
            break;
        default:
            break;
    }
}

void QuickPlayGame::OnBackground(bool background) {
    if (phase_ != Phase::Playing && phase_ != Phase::Paused) {
        return;
    }
    if (pausedByBack_) {
        return;  // the player's own pause stands until they go on
    }
    PauseRun(background);
}

void QuickPlayGame::PauseRun(bool paused) {
    if (!options_.record.empty()) {
        replay_.pauses.push_back({visit_->Board().Frame() + 1, paused});
    }
    visit_->Gameplay().OnApplicationPause(paused);
}

void QuickPlayGame::WriteReplay() {
    if (options_.record.empty()) {
        return;
    }
    const KeyfallGamePlay& gameplay = visit_->Gameplay();
    SongTileData played;
    played.songDataModel = gameplay.CachedLevelData().songData;
    played.titledata = gameplay.State().listTilesData;
    replay_.song = DescribeSong(played);
    const std::string file = options_.SongFile();
    if (file.empty()) {
        replay_.song.source = ReplaySong::Source::Packaged;
    } else {
        replay_.song.source = ReplaySong::Source::SongFile;
        replay_.song.path = std::filesystem::absolute(file).string();
    }
    replay_.settings.fps = static_cast<float>(options_.RecordingFps());
    replay_.settings.screenWidth = context_.Platform().screen.Width();
    replay_.settings.screenHeight = context_.Platform().screen.Height();
    replay_.settings.listen = gameplay.State().isListenThisSong;
    replay_.settings.skin = options_.skin;
    replay_.touches = visit_->Board().TouchesRead();
    std::string error;
    if (SaveReplayFile(options_.record, replay_, &error)) {
        Log::Info("The run's replay is in {}", options_.record);
    } else {
        Log::Error("The run's replay was not written: {}", error);
    }
}

void QuickPlayGame::TapInterface() {
    // Buttons on the canvas (play again, the listen-mode stop) take taps in
    // canvas units; the board sees the same touches on its own.
    const auto& input = context_.Platform().input;
    const auto& screen = context_.Platform().screen;
    if (screen.Width() <= 0 || screen.Height() <= 0) {
        return;
    }
    auto& ui = context_.Get<engine::UiSystem>();
    for (int i = 0; i < input.TouchCount(); ++i) {
        const platform::Touch touch = input.GetTouch(i);
        if (touch.phase != platform::TouchPhase::Began) {
            continue;
        }
        ui.Tap({touch.x * engine::Stage::kCanvasWidth / static_cast<float>(screen.Width()),
                touch.y * engine::Stage::kCanvasHeight / static_cast<float>(screen.Height())});
    }
}

}  // namespace vandor::keyfall::desktop
