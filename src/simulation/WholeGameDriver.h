#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/Bot.h"

namespace vandor::keyfall::simulation {

// What the simulated player does when the continue popup offers to resume a lost run.
enum class ContinueAnswer {
    Diamonds,  // pays with diamonds while they last; without enough, the popup times out
    Video,     // watches the rewarded video, which is always granted
    Never,     // lets the popup's countdown run out
};

// Where a run was started: the home screen's row, or the result screen before it.
enum class RunStart {
    Home,
    Replay,    // the replay button: the same song again
    NextSong,  // the suggested next song's row
};

std::string_view RunStartName(RunStart start);

std::optional<ContinueAnswer> ParseContinueAnswer(std::string_view name);
std::string_view ContinueAnswerName(ContinueAnswer answer);

struct WholeGameOptions {
    // The storeID of the home screen row to play; empty: the first opened song.
    std::string song;
    BotKind bot = BotKind::Perfect;
    // Seeds the bot and the board's random choices.
    std::uint32_t seed = 1;
    ContinueAnswer continueAnswer = ContinueAnswer::Never;
    int runs = 1;
    float fps = 60.0f;
    // The player's files; empty: a fresh temporary folder, removed at the end.
    std::string dataDirectory;
    // The packaged resources; empty: the build's assets folder.
    std::string assetsDirectory;
    // Game seconds a run may last from its preparation before the flow counts as stuck.
    float maxRunSeconds = 3600.0f;
};

struct WholeGameRun {
    std::string song;
    RunStart start = RunStart::Home;
    // As the result screen shows them.
    int score = 0;
    int stars = 0;
    // "win" or "gameover".
    std::string result;
    int continuesUsed = 0;
    // Diamonds the continue popup took, read from the player before and after each payment.
    int diamondsPaid = 0;
};

struct WholeGameReport {
    enum class Failure {
        None,
        UnknownSong,  // no home screen row has the asked storeID
        LockedSong,   // the asked song is not opened for the player
        Flow,         // the game did not reach a screen in time, or went elsewhere
    };

    // Scene names in the order they opened, popups included.
    std::vector<std::string> screens;
    std::vector<WholeGameRun> runs;
    // storeIDs opened by the runs, in catalogue order.
    std::vector<std::string> unlocked;
    int diamonds = 0;
    int lives = 0;
    int totalStars = 0;
    // The names of the analytics events the game sent, custom events and clicks alike.
    std::vector<std::string> analytics;
    Failure failure = Failure::None;
    // Why the flow stopped; empty when it did not.
    std::string error;
};

// The whole game, headless, on the packaged data, played as a player would: it starts,
// waits for the home screen, taps the song's row, taps the start tile and plays with a
// bot, answers the continue popup and reaches the result screen; with more runs it goes
// round again from the result screen: to the suggested next song after a win when that
// song is open to the player, else the same song again. Every wait is bounded by game time. The
// player's files are saved at the end, so a later driver on the same folder continues the player.
class WholeGameDriver {
  public:
    explicit WholeGameDriver(WholeGameOptions options);
    ~WholeGameDriver();
    WholeGameDriver(const WholeGameDriver&) = delete;
    WholeGameDriver& operator=(const WholeGameDriver&) = delete;

    // Plays the runs; once per driver.
    WholeGameReport Run();

  private:
    struct Session;

    WholeGameOptions options_;
    std::unique_ptr<Session> session_;
};

}  // namespace vandor::keyfall::simulation
