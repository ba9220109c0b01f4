/*
 * Plays the whole game on a headless host as a player would, from the home screen through one or
 * more runs to their result screens, and reports what happened. Run creates a Session with the
 * host, the game and the scene trail, then a Flow that boots the game, clicks a song row and, for
 * each run, waits for the board, plays with a bot and reads the result. The steps wait by stepping
 * the host against limits in game time, and a step that fails or gets stuck throws a FlowError.
 * Run turns that error into the report, which it still completes with the screens, analytics and
 * player's state.
 */
#include "simulation/WholeGameDriver.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include <spdlog/fmt/fmt.h>

#include "backends/headless/HeadlessHost.h"
#include "core/navigation/Scenes.h"
#include "core/startup/KeyfallGame.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/screens/ScreenStack.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/match/ContinuePopUpController.h"
#include "gameplay/match/MainGameSceneController.h"
#include "progression/SongHelper.h"
#include "screens/home/HomeSceneController.h"
#include "screens/result/ResultSceneController.h"
#include "screens/unlocked/UnlockSongPopupController.h"
#include "services/AdSettings.h"
#include "simulation/ScreenTrail.h"

namespace vandor::keyfall::simulation {

namespace {

using Failure = WholeGameReport::Failure;

// Game seconds each step of the flow may take before it counts as stuck. The startup takes
// about 1.5 s, a packaged song's preparation under 1 s.
constexpr float kStartupLimit = 60.0f;
constexpr float kRowsLimit = 5.0f;
constexpr float kPreparationLimit = 30.0f;
// The result screen counts its score up, looks for unlocked songs and may ask for a
// rating; all of it is on screen after this long.
constexpr float kResultLook = 3.0f;
// Covers closing everything over one screen, not each popup by itself.
constexpr float kPopupCloseLimit = 10.0f;
// The continue popup times out by itself; past this it is stuck.
constexpr float kContinueLimit = ContinuePopUpController::kCountdownSeconds + 5.0f;

// Carries the kind of failure along with its text, so any depth of the flow can give up and Run
// can fill both fields of the report from one catch.
class FlowError : public std::runtime_error {
  public:
    FlowError(Failure failure, const std::string& message)
        : std::runtime_error(message), failure_(failure) {}
    Failure Kind() const { return failure_; }

  private:
    Failure failure_;
};

std::string Name(Scenes scene) {
    return std::string(GetName(scene));
}

backends::headless::HeadlessHost::Options HostOptions(const WholeGameOptions& options) {
    backends::headless::HeadlessHost::Options host;
    host.fps = options.fps;
    host.dataDirectory = options.dataDirectory;
    host.assetsDirectory = options.assetsDirectory;
    return host;
}

}  // namespace

std::optional<ContinueAnswer> ParseContinueAnswer(std::string_view name) {
    // Compares with the names that ContinueAnswerName gives, so the two directions cannot drift
    // apart. The match is exact: "video" gives Video, "Video" gives none. A new answer must be
    // added to this list too, or it will not be parsed.
    for (ContinueAnswer answer :
         {ContinueAnswer::Diamonds, ContinueAnswer::Video, ContinueAnswer::Never}) {
        if (name == ContinueAnswerName(answer)) {
            return answer;
        }
    }
    return std::nullopt;
}

std::string_view RunStartName(RunStart start) {
    switch (start) {
        case RunStart::Home:
            return "home";
        case RunStart::Replay:
            return "replay";
        case RunStart::NextSong:
            return "next song";
    }
    return "home";
}

std::string_view ContinueAnswerName(ContinueAnswer answer) {
    switch (answer) {
        case ContinueAnswer::Diamonds:
            return "diamonds";
        case ContinueAnswer::Video:
            return "video";
        case ContinueAnswer::Never:
            return "never";
    }
    return "never";
}

// The game on its headless device with its own services, on the packaged advertising
// settings: without advertising the simulated player's video is granted at once.
struct WholeGameDriver::Session {
    // The trail is made before Boot loads the first scene, so it also hears the scenes of the
    // startup.
    explicit Session(const WholeGameOptions& options)
        : host(HostOptions(options)),
          game(std::make_unique<KeyfallGame>(host.Context(), GameOptions(options.seed))),
          stack(host.Context().Get<engine::ScreenStack>()),
          trail(std::make_unique<ScreenTrail>(stack)) {}

    KeyfallGame::Options GameOptions(std::uint32_t seed) {
        KeyfallGame::Options options;
        options.seed = seed;
        options.adSettings = PackagedAdSettings(host.Resources());
        return options;
    }

    // The host comes first because the game is built on its context; as members are destroyed in
    // reverse, it also goes last.
    backends::headless::HeadlessHost host;
    std::unique_ptr<KeyfallGame> game;
    engine::ScreenStack& stack;
    // Listens to the stack, so it goes before the game.
    std::unique_ptr<ScreenTrail> trail;
};

namespace {

// One pass through the game for the driver's options: the steps a player takes, each
// waiting on the game's own screens.
class Flow {
  public:
    Flow(backends::headless::HeadlessHost& host, engine::ScreenStack& stack,
         const WholeGameOptions& options)
        : host_(host), stack_(stack), options_(options) {}

    void Boot(KeyfallGame& game);
    SongItemView& ChooseRow();
    void WaitForRun();
    WholeGameRun PlayRun(int index, const std::string& song);
    ResultSceneController& SettleOnResult();
    void Save();
    // The storeID of the song in the per-play record: the one the run plays.
    std::string CurrentSong();

    ProfileHelper& Profile() { return host_.Context().Get<ProfileHelper>(); }
    std::set<std::string> OpenedSongs();

  private:
    template <typename Done>
    void StepUntil(Done done, float seconds, const std::string& what);
    [[noreturn]] void Stuck(const std::string& what, float seconds);
    bool RunPrepared();
    MainGameSceneController& Game();
    void AnswerContinue(ContinuePopUpController& popup, WholeGameRun& run);
    void CloseTopPopup();
    // Closes what opened over the current screen, as a player would before going on.
    void ClosePopups(const std::string& what);

    backends::headless::HeadlessHost& host_;
    engine::ScreenStack& stack_;
    const WholeGameOptions& options_;
};

template <typename Done>
void Flow::StepUntil(Done done, float seconds, const std::string& what) {
    // The limit runs on the host's clock, so a slow machine does not cause a false failure. The
    // condition is tested before the deadline: if it already holds, no frame is stepped, and if it
    // comes true on the last frame it still counts.
    const float end = host_.Clock().Time() + seconds;
    while (!done()) {
        if (host_.Clock().Time() >= end) {
            Stuck(what, seconds);
        }
        host_.Step();
    }
}

void Flow::Stuck(const std::string& what, float seconds) {
    // Adds the scene on top to the message, since that usually tells what blocked the step.
    const std::string top = stack_.TopScene();
    throw FlowError(Failure::Flow, fmt::format("{} within {} s of game time (on top: {})", what,
                                               seconds, top.empty() ? "nothing" : top));
}

void Flow::Boot(KeyfallGame& game) {
    game.LoadFirstScene();
    StepUntil([&] { return game.HasEntered() && stack_.CurrentScreen() == Name(Scenes::HomeUI); },
              kStartupLimit, "the home screen did not open");
    // If the screen cannot be found as this type, the wait below runs out and reports missing rows
    // instead of using a null pointer.
    auto* home = stack_.FindAs<HomeSceneController>(Name(Scenes::HomeUI));
    // The rows are spawned over the frames after the screen's first one.
    StepUntil([&] { return home != nullptr && !home->SongItems().empty(); }, kRowsLimit,
              "the home screen showed no song rows");
    // The list lays its rows out on the frame after.
    host_.Step();
    // Anything opened at startup would lie over the rows, so it is closed before a song is chosen.
    ClosePopups("home screen");
}

SongItemView& Flow::ChooseRow() {
    // Relies on Boot having returned normally, which proves that the home screen exists and has
    // rows.
    auto& home = *stack_.FindAs<HomeSceneController>(Name(Scenes::HomeUI));
    const auto& rows = home.SongItems();
    // Without a song asked for, the first opened row in screen order is taken.
    if (options_.song.empty()) {
        const auto opened =
            std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row->IsOpened(); });
        if (opened == rows.end()) {
            throw FlowError(Failure::LockedSong, "the home screen has no opened song to play");
        }
        return **opened;
    }
    // Rows without a song model are passed over here and in the list of names below, as they have
    // no storeID to compare.
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
        return row->Model() != nullptr && row->Model()->storeID == options_.song;
    });
    if (found == rows.end()) {
        // The message lists the songs that are there, joined by commas, so that a mistyped name
        // can be put right from the error alone.
        std::string known;
        for (const auto& row : rows) {
            if (row->Model() != nullptr) {
                known += (known.empty() ? "" : ", ") + row->Model()->storeID;
            }
        }
        throw FlowError(Failure::UnknownSong, fmt::format("no song \"{}\" on the home screen "
                                                          "(its songs: {})",
                                                          options_.song, known));
    }
    SongItemView& row = **found;
    // Refused here because a click on such a row would not start a run, and the flow would then
    // wait out the preparation limit with a less useful message.
    if (row.State() == SongRowState::Locked) {
        throw FlowError(
            Failure::LockedSong,
            fmt::format("the song \"{}\" is locked: it opens at {} stars and the "
                        "player has {}",
                        options_.song, row.Model()->starsToUnlock, Profile().TotalStars()));
    }
    if (row.State() == SongRowState::BuyOnly) {
        throw FlowError(Failure::LockedSong,
                        fmt::format("the song \"{}\" is locked: it must be bought with diamonds",
                                    options_.song));
    }
    return row;
}

MainGameSceneController& Flow::Game() {
    auto* game = stack_.FindAs<MainGameSceneController>(Name(Scenes::MainGame));
    if (game == nullptr) {
        throw FlowError(Failure::Flow, "the game screen was never made");
    }
    return *game;
}

bool Flow::RunPrepared() {
    // While a transition runs or a popup lies on top, the screen may exist but is not yet
    // playable, so it does not count as prepared.
    if (stack_.TopScene() != Name(Scenes::MainGame) || stack_.IsChanging()) {
        return false;
    }
    auto* game = stack_.FindAs<MainGameSceneController>(Name(Scenes::MainGame));
    const auto* board = host_.Context().Find<InGameUIController>();
    // Being set up is not enough: the screen must also have reached the state in which it hands
    // over to the gameplay.
    return game != nullptr && game->IsActive() && board != nullptr && board->IsSetUp() &&
           game->CurrentState() == UIState::TransitioningToGamePlay;
}

void Flow::WaitForRun() {
    StepUntil(
        [&] {
            // A song that cannot be fetched or read leaves the screen on its error message.
            auto* game = stack_.FindAs<MainGameSceneController>(Name(Scenes::MainGame));
            // Tested before readiness, so a failed song ends the wait at once, with the screen's
            // own reason, instead of after 30 s of game time.
            if (game != nullptr && game->IsActive() &&
                (game->CurrentState() == UIState::DownloadError ||
                 game->CurrentState() == UIState::ParseError)) {
                throw FlowError(Failure::Flow, "the game screen cannot prepare the song \"" +
                                                   CurrentSong() + "\": " + game->Problem());
            }
            return RunPrepared();
        },
        kPreparationLimit, "the game screen did not prepare the run");
}

void Flow::AnswerContinue(ContinuePopUpController& popup, WholeGameRun& run) {
    switch (options_.continueAnswer) {
        case ContinueAnswer::Diamonds: {
            ProfileHelper& profile = Profile();
            const int before = profile.CurrentDiamond();
            // Short of diamonds the button only stops the countdown; the player leaves it be.
            if (before >= popup.PriceToContinue()) {
                popup.Layout().btnContinueByDiamond->Click();
                // Counts what the click really took from the balance: from 50 down to 40 adds 10,
                // and a click that charged nothing adds 0. The balance is read right after the
                // click, so the charge must happen within it.
                run.diamondsPaid += before - profile.CurrentDiamond();
            }
            break;
        }
        case ContinueAnswer::Video:
            popup.Layout().btnContinueByWatchAds->Click();
            break;
        // Nothing is pressed, so the popup runs down its countdown while PlayRun keeps stepping.
        case ContinueAnswer::Never:
            break;
    }
}

WholeGameRun Flow::PlayRun(int index, const std::string& song) {
    WholeGameRun run;
    run.song = song;
    // Each run gets its own seed, yet the whole sequence can be repeated: with seed 7 the runs use
    // 7, 8, 9 and so on.
    Bot bot(options_.bot, options_.seed + static_cast<std::uint32_t>(index));
    const float start = host_.Clock().Time();
    // Game time at which the open continue popup was first seen, negative while none is open;
    // answered once per opening.
    float popupSince = -1.0f;
    bool answered = false;
    const std::string result = Name(Scenes::ResultUI);
    const std::string mainGame = Name(Scenes::MainGame);
    // The run is over when the result screen becomes the current one. A popup does not change the
    // current screen, so any other name here means that the game went somewhere unexpected.
    while (stack_.CurrentScreen() != result) {
        const std::string screen = stack_.CurrentScreen();
        if (screen != mainGame) {
            throw FlowError(Failure::Flow,
                            fmt::format("the run ended on {} instead of the result screen",
                                        screen.empty() ? "no screen" : screen));
        }
        const float now = host_.Clock().Time();
        // Time spent in continue popups counts towards this limit as well.
        if (now - start >= options_.maxRunSeconds) {
            Stuck("the run did not end", options_.maxRunSeconds);
        }
        auto* popup = stack_.FindAs<ContinuePopUpController>(Name(Scenes::ContinuePopup));
        // The controller can still be found while its popup is closed, so being open is checked
        // separately.
        if (popup != nullptr && stack_.IsOpen(Name(Scenes::ContinuePopup))) {
            if (popupSince < 0.0f) {
                popupSince = now;
            }
            if (now - popupSince >= kContinueLimit) {
                Stuck("the continue popup did not close", kContinueLimit);
            }
            // A player answers once the popup has come into view.
            if (!answered && !stack_.IsChanging() &&
                stack_.TopScene() == Name(Scenes::ContinuePopup)) {
                answered = true;
                AnswerContinue(*popup, run);
            }
        } else {
            // Once the popup is gone, the next one gets a fresh time limit and an answer of its
            // own.
            popupSince = -1.0f;
            answered = false;
        }
        std::vector<platform::Touch> touches;
        auto* board = host_.Context().Find<InGameUIController>();
        // The bot plays just while the game screen is on top; otherwise the list stays empty, so
        // no touch meant for a tile lands while a popup is open.
        if (stack_.TopScene() == mainGame && board != nullptr) {
            touches = bot.NextTouches(*board);
        }
        host_.Input().Set(std::move(touches));
        host_.Step();
    }
    // Drops the last frame's touches, which would otherwise still be held on the result screen.
    host_.Input().Clear();
    const KeyfallGamePlay& gameplay = Game().Gameplay();
    // NextRun compares this text with "win", so the two must change together.
    run.result = gameplay.CurrentGameStage() == GameState::WinGame ? "win" : "gameover";
    run.continuesUsed = gameplay.State().numContinue;
    return run;
}

void Flow::CloseTopPopup() {
    const std::string top = stack_.TopScene();
    if (auto* unlocked = stack_.FindAs<UnlockSongPopupController>(top)) {
        // Its close button shows once the rows have arrived.
        if (unlocked->CloseButton().ActiveInHierarchy()) {
            unlocked->CloseButton().Click();
        }
        // Returns in either case without going back: if the button is not showing yet, ClosePopups
        // calls again on a later frame.
        return;
    }
    stack_.Back();
}

void Flow::ClosePopups(const std::string& what) {
    StepUntil(
        [&] {
            // Closing a popup starts a transition, and asking again during it could hit the wrong
            // scene. So at most one is closed per frame, and the list is looked at again once the
            // stack is still; popups that open meanwhile are closed too.
            if (stack_.IsChanging()) {
                return false;
            }
            if (stack_.OpenPopups().empty()) {
                return true;
            }
            CloseTopPopup();
            return false;
        },
        kPopupCloseLimit, "the popups over the " + what + " did not close");
}

ResultSceneController& Flow::SettleOnResult() {
    // A fixed wait, not a condition, because a popup may open late: closing popups right away
    // could find none and miss it.
    host_.RunFor(kResultLook);
    ClosePopups("result screen");
    // Checked after the popups are closed, since either the wait or a closing popup may have led
    // on to another screen.
    if (stack_.CurrentScreen() != Name(Scenes::ResultUI)) {
        throw FlowError(Failure::Flow,
                        "the result screen left by itself for " + stack_.CurrentScreen());
    }
    return *stack_.FindAs<ResultSceneController>(Name(Scenes::ResultUI));
}

std::set<std::string> Flow::OpenedSongs() {
    std::set<std::string> opened;
    for (const SongRef& song : SongHelper::AllSongs(host_.Context())) {
        if (SongHelper::IsOpened(host_.Context(), *song)) {
            opened.insert(song->storeID);
        }
    }
    return opened;
}

std::string Flow::CurrentSong() {
    // The level or its song may be missing, for example before one was chosen; the name is then
    // empty.
    const auto& level = host_.Context().Get<GameManager>().SessionData().currentLevel;
    return level != nullptr && level->songData != nullptr ? level->songData->storeID
                                                          : std::string{};
}

void Flow::Save() {
    // As a phone app leaving the screen: the game saves its player there.
    host_.RaiseAppLifecycle(platform::AppLifecycleEvent::Paused);
}

// The way on from a result when another run follows: after a win, the song the screen
// suggests when its row can start it; after a loss, or when the suggestion must be bought
// first, the same song again. The simulated player spends diamonds only on continues.
std::pair<engine::Button*, RunStart> NextRun(ResultSceneController& result,
                                             const WholeGameRun& last) {
    // Gives back the button to click with the kind of start it stands for, so that the next run
    // can be reported correctly. The button belongs to the result screen and must be clicked while
    // that screen is still there.
    SongItemView& next = result.NextSongItem();
    if (last.result == "win" && result.NextSongGO().ActiveInHierarchy() && next.IsOpened()) {
        return {&next.Root(), RunStart::NextSong};
    }
    return {&result.ReplayButton(), RunStart::Replay};
}

}  // namespace

WholeGameDriver::WholeGameDriver(WholeGameOptions options) : options_(std::move(options)) {}

// Defined here, where Session is a complete type, as the owning pointer needs that to delete it.
WholeGameDriver::~WholeGameDriver() = default;

WholeGameReport WholeGameDriver::Run() {
    WholeGameReport report;
    // The session stays after a run, with its player and screens already changed, so a second call
    // is turned down instead of starting from that state.
    if (session_ != nullptr) {
        report.failure = Failure::Flow;
        report.error = "a driver plays its runs once";
        return report;
    }
    session_ = std::make_unique<Session>(options_);
    Flow flow(session_->host, session_->stack, options_);
    // Declared outside the try block because the comparison after the runs needs it.
    std::set<std::string> openedBefore;
    try {
        flow.Boot(*session_->game);
        // Taken before the first run, so that songs opened by any of the runs show up as new.
        openedBefore = flow.OpenedSongs();
        flow.ChooseRow().Root().Click();
        RunStart start = RunStart::Home;
        for (int index = 0; index < options_.runs; ++index) {
            flow.WaitForRun();
            // The name is read now because the record names the coming run's song once the board
            // is prepared; after a suggested next song it differs from the row clicked at first.
            WholeGameRun run = flow.PlayRun(index, flow.CurrentSong());
            run.start = start;
            ResultSceneController& result = flow.SettleOnResult();
            // Read after settling, when the screen has had time to count its score up.
            run.score = result.Score();
            run.stars = result.Star();
            report.runs.push_back(std::move(run));
            // Nothing here mixes the sound: its record would grow with every run.
            session_->host.Sound().ForgetHistory();
            // After the last run no button is pressed, so the flow ends on the result screen. With
            // three runs, this click happens after the first and second.
            if (index + 1 < options_.runs) {
                const auto [button, how] = NextRun(result, report.runs.back());
                start = how;
                button->Click();
            }
        }
    } catch (const FlowError& error) {
        report.failure = error.Kind();
        report.error = error.what();
    }
    // From here on the report is filled in for failed flows too, so it shows how far the game got.
    report.screens = session_->trail->Names();
    report.analytics = session_->host.Analytics().sent;
    // A flow that failed early may not have the first set of songs, and every opened song would
    // then look newly unlocked.
    if (report.failure == Failure::None) {
        const std::set<std::string> openedAfter = flow.OpenedSongs();
        for (const SongRef& song : SongHelper::AllSongs(session_->host.Context())) {
            // Newly unlocked means open now and not before: with A and B open at first and A, B
            // and C at the end, C is reported. Walking the game's own song list keeps its order.
            if (openedAfter.count(song->storeID) > 0 && openedBefore.count(song->storeID) == 0) {
                report.unlocked.push_back(song->storeID);
            }
        }
    }
    ProfileHelper& profile = flow.Profile();
    report.diamonds = profile.CurrentDiamond();
    report.lives = profile.CurrentLife();
    report.totalStars = profile.TotalStars();
    flow.Save();
    return report;
}

}  // namespace vandor::keyfall::simulation
