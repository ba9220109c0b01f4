// keyfall-cli simulate --from-start: the whole packaged game, run as a user runs the tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "CaseName.h"
#include "CliTestSupport.h"
#include "records/RecordJson.h"
#include "simulation/WholeGameSummary.h"

namespace vandor::cli {
namespace {

using keyfall::simulation::WholeGameSummary;

std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined;
}

struct FromStart : CliFixture {
    WholeGameSummary Json(const std::string& arguments) {
        const ToolRun run = RunCli("simulate --from-start --json " + arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::string error;
        const std::optional<WholeGameSummary> line =
            keyfall::ReadRecord<WholeGameSummary>(run.out, &error);
        EXPECT_TRUE(line.has_value()) << error << "\n" << run.out;
        // One line, and nothing the summary does not hold: its writer gives the same text.
        EXPECT_EQ(keyfall::WriteRecord(line.value_or(WholeGameSummary{})) + "\n", run.out);
        return line.value_or(WholeGameSummary{});
    }
};

TEST_F(FromStart, JsonIsOneObjectWithTheScreensTheRunsAndThePlayer) {
    const WholeGameSummary game = Json("--runs 2");
    // A first start offers the day's gift; the driver closes it unclaimed. The first run's
    // stars open the packaged songs of the first steps: the popup says so over its result,
    // and the replay's result opens nothing new.
    EXPECT_EQ(game.screens,
              (std::vector<std::string>{"SplashScreen", "HomeUI", "DailyRewardPopUp", "MainGame",
                                        "ResultUI", "SongUnlockedPopup", "MainGame", "ResultUI"}));
    ASSERT_EQ(game.runs.size(), 2u);
    for (const WholeGameSummary::Run& run : game.runs) {
        EXPECT_EQ(run.song, "sample_ode");
        EXPECT_EQ(run.result, "win");
        EXPECT_GT(run.score, 0);
        EXPECT_GE(run.stars, 1);
    }
    // Sakura opens at 3 stars and Silent Night at 5 (assets/store.csv); five stars is all
    // one song gives.
    EXPECT_EQ(game.totalStars, 5);
    EXPECT_EQ(game.unlocked, (std::vector<std::string>{"sakura", "silent_night"}));
    EXPECT_EQ(game.totalStars, game.runs.front().stars);
}

TEST_F(FromStart, TheTextSaysTheSameAsTheJson) {
    const WholeGameSummary game = Json("--bot random --continue video");
    const ToolRun run = RunCli("simulate --from-start --bot random --continue video");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(game.runs.size(), 1u);
    const WholeGameSummary::Run& only = game.runs.front();
    const std::vector<std::string> lines = {
        "screens:     SplashScreen, HomeUI, DailyRewardPopUp, MainGame, ContinuePopup",
        "run 1:       sample_ode (from home), score " + std::to_string(only.score) + ", " +
            std::to_string(only.stars) + " star",
        "diamonds:    " + std::to_string(game.diamonds) + "\n",
        "lives:       " + std::to_string(game.lives) + "\n",
        "total stars: " + std::to_string(game.totalStars) + "\n",
        "analytics:   " + Joined(game.analytics) + "\n"};
    EXPECT_NE(Joined(game.analytics).find("Continue Game, Reward ad Continue Game"),
              std::string::npos)
        << "a video continue reports its pair";
    for (const std::string& line : lines) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nnot in:\n" << run.out;
    }
}

TEST_F(FromStart, TwoCommandsOnTheSameDataFolderPlayTheSamePlayer) {
    const std::string data = "--bot random --continue diamonds --data " + Quoted(folder / "player");
    const WholeGameSummary first = Json(data);
    const WholeGameSummary second = Json(data);
    EXPECT_EQ(second.lives, first.lives - 1);
    EXPECT_GE(second.totalStars, first.totalStars);
    // The first game paid for both continues; what it left is short of a third, so the
    // same run of the second game is offered one continue and cannot take it.
    const auto popups = [](const WholeGameSummary& game) {
        return std::count(game.screens.begin(), game.screens.end(), "ContinuePopup");
    };
    EXPECT_EQ(popups(first), 2) << ::testing::PrintToString(first.screens);
    EXPECT_EQ(popups(second), 1) << ::testing::PrintToString(second.screens);
    EXPECT_EQ(second.diamonds, first.diamonds);
    const WholeGameSummary again = Json(data);
    EXPECT_EQ(again.lives, second.lives - 1);
}

struct Mistake {
    const char* name;
    std::string arguments;  // after "simulate"
    int exitCode;
    const char* message;  // a pattern the one line must match
};

void PrintTo(const Mistake& m, std::ostream* out) {
    *out << m.name << " {simulate " << m.arguments << "}";
}

class FromStartMistakes : public CliFixture, public ::testing::WithParamInterface<Mistake> {};

TEST_P(FromStartMistakes, SayWhatIsWrongInOneLine) {
    const Mistake& m = GetParam();
    std::string arguments = m.arguments;
    if (const auto at = arguments.find("{}"); at != std::string::npos) {
        Write("plain.txt", {'x'});
        arguments.replace(at, 2, Quoted(folder / "plain.txt"));
    }
    const ToolRun run = RunCli("simulate " + arguments);
    EXPECT_EQ(run.exitCode, m.exitCode) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    ASSERT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("keyfall-cli simulate: ", 0), 0u) << run.err;
    EXPECT_TRUE(std::regex_search(run.err, std::regex(m.message)))
        << "/" << m.message << "/ does not match: " << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Simulate, FromStartMistakes,
    ::testing::Values(
        Mistake{"unknown song", "--from-start --song no_such_song", 2,
                "no song \"no_such_song\" on the home screen \\(its songs: sample_ode, twinkle, "
                ".*, turkish_march\\)"},
        Mistake{"unknown answer", "--from-start --continue sometimes", 2, "--continue"},
        Mistake{"no runs", "--from-start --runs 0", 2, "--runs: 0 is not a whole number"},
        Mistake{"unknown bot", "--from-start --bot lucky", 2, "unknown bot 'lucky'"},
        Mistake{"with a song file", "song.mid --from-start", 2, "excludes"},
        Mistake{"with a replay", "--from-start --replay run.json", 2, "excludes"},
        Mistake{"song without from start", "--song sample_ode", 2, "requires --from-start"},
        Mistake{"data folder is a file", "--from-start --data {}", 1, "is not a folder"},
        Mistake{"run past its limit", "--from-start --max-seconds 2", 1,
                "the run did not end within 2 s of game time \\(on top: MainGame\\); screens "
                "so far: SplashScreen, HomeUI, DailyRewardPopUp, MainGame\n$"}),
    [](const auto& param) { return tests::CaseName(param.param.name); });

}  // namespace
}  // namespace vandor::cli
