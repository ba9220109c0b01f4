#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CliTestSupport.h"

// The browser build of the command-line tool runs under node; where either is missing the
// cases skip (the test command installs both and builds it).
#ifndef KEYFALL_WEB_CLI_PATH
#define KEYFALL_WEB_CLI_PATH ""
#endif

namespace vandor::cli {
namespace {

const std::filesystem::path kSong =
    std::filesystem::path(KEYFALL_SOURCE_DIR) / "assets" / "midi" / "sample_ode.mid";

struct ParityCase {
    const char* name;
    const char* arguments;
};

// Seeded runs whose every draw goes through the game's own distributions: the bots' aim
// and timing, the board's columns and diamonds, continues.
const ParityCase kCases[] = {
    {"perfect", "--bot perfect --seed 1"},
    {"perfect_other_seed", "--bot perfect --seed 977"},
    {"random", "--bot random --seed 7"},
    {"sloppy", "--bot sloppy --seed 3"},
    {"sloppy_with_continues", "--bot sloppy --seed 11 --continues"},
    {"new_player_at_30fps", "--bot sloppy --seed 5 --minutes-played 2 --fps 30"},
};

bool NodeFound() {
    return std::system("node --version > /dev/null 2>&1") == 0;
}

class WebParityTest : public CliFixture, public ::testing::WithParamInterface<ParityCase> {
  protected:
    // `tool` is the native tool or "node <web tool>"; the run's judgements and its line.
    ToolRun Simulate(const std::string& tool, const std::string& judgements) {
        return RunTool(tool,
                       "simulate " + Quoted(kSong) + " --tick-per-tile 480 --json " +
                           GetParam().arguments + " --judgements " + Quoted(folder / judgements),
                       judgements);
    }
};

TEST_P(WebParityTest, BrowserBuildJudgesEveryTouchAsTheNativeBuild) {
    const std::filesystem::path web(KEYFALL_WEB_CLI_PATH);
    if (web.empty() || !std::filesystem::exists(web)) {
        GTEST_SKIP() << "no browser build of keyfall-cli at '" << web.string()
                     << "' (make web builds it)";
    }
    if (!NodeFound()) {
        GTEST_SKIP() << "node is not installed";
    }
    const ToolRun native = Simulate(Quoted(KEYFALL_CLI_PATH), "native.txt");
    ASSERT_EQ(native.exitCode, 0) << native.err;
    // Node 20 loads the module only without its own fetch.
    const ToolRun browser = Simulate("node --no-experimental-fetch " + Quoted(web), "web.txt");
    ASSERT_EQ(browser.exitCode, 0) << browser.err;

    const std::string nativeJudgements = ReadBytes(folder / "native.txt");
    ASSERT_FALSE(nativeJudgements.empty()) << "the native run made no judgement";
    EXPECT_EQ(ReadBytes(folder / "web.txt"), nativeJudgements);
    EXPECT_EQ(browser.out, native.out);
}

INSTANTIATE_TEST_SUITE_P(SeededRuns, WebParityTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vandor::cli
