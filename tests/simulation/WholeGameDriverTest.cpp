// The whole game from its start on the packaged data, played by the bots through the
// real screens.
#include "simulation/WholeGameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "CaseName.h"
#include "backends/common/DiskResources.h"
#include "data/PackagedConfig.h"

namespace vandor::keyfall::simulation {
namespace {

namespace fs = std::filesystem;
using Failure = WholeGameReport::Failure;

GameConfigModel PackagedConfig() {
    const backends::DiskResources resources(KEYFALL_ASSETS_DIR);
    return LoadPackagedConfig(resources);
}

// True when `expected` appears in `names` in this order, other names between them allowed.
bool InOrder(const std::vector<std::string>& names, const std::vector<std::string>& expected) {
    auto next = names.begin();
    for (const std::string& name : expected) {
        next = std::find(next, names.end(), name);
        if (next == names.end()) {
            return false;
        }
        ++next;
    }
    return true;
}

long Count(const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
}

// A folder per test that is gone afterwards: the player's files, or a catalogue of its own.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() /
                    ("keyfall-whole-" + std::to_string(::getpid()) + "-" + TestName());
    static std::string TestName() {
        // A case of a table is named "Test/Case".
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        return name;
    }
    ScratchFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
};

// Diamonds the result screen pays for a new best of this many stars.
int StarReward(int stars) {
    return stars * PackagedConfig().wingameDiamondReward / 5;
}

// What the result screens paid over the runs: each new best star count of a song.
int StarRewards(const std::vector<WholeGameRun>& runs) {
    std::map<std::string, int> best;
    int paid = 0;
    for (const WholeGameRun& run : runs) {
        int& stars = best[run.song];
        if (run.stars > stars) {
            paid += StarReward(run.stars);
            stars = run.stars;
        }
    }
    return paid;
}

// The packaged resources with the sample song and the given catalogue rows only; each extra
// bundle is the sample song's tiles under another storeID, so those songs play as it does.
struct ExtendedAssets {
    ExtendedAssets(const std::string& rows, const std::vector<std::string>& bundles) {
        const fs::path packaged(KEYFALL_ASSETS_DIR);
        for (const auto& entry : fs::directory_iterator(packaged)) {
            const fs::path name = entry.path().filename();
            if (name != "store.csv" && name != "songs") {
                fs::create_symlink(entry.path(), folder.path / name);
            }
        }
        // The header and the sample song's row of the packaged catalogue, so the rows given
        // here are the only others.
        std::ifstream catalogue(packaged / "store.csv");
        std::string header;
        std::string sample;
        std::getline(catalogue, header);
        std::getline(catalogue, sample);
        EXPECT_EQ(sample.rfind("1,", 0), 0u) << sample;
        std::ofstream(folder.path / "store.csv") << header << "\n" << sample << "\n" << rows;
        fs::create_directories(folder.path / "songs");
        for (const auto& entry : fs::directory_iterator(packaged / "songs")) {
            fs::create_symlink(entry.path(), folder.path / "songs" / entry.path().filename());
        }
        std::ifstream in(packaged / "songs" / "sample_ode.json");
        const std::string ode((std::istreambuf_iterator<char>(in)), {});
        const std::string id = "\"storeID\":\"sample_ode\"";
        for (const std::string& storeID : bundles) {
            std::string bundle = ode;
            const std::size_t at = bundle.find(id);
            EXPECT_NE(at, std::string::npos) << "the packaged bundle names its song";
            if (at != std::string::npos) {
                bundle.replace(at, id.size(), "\"storeID\":\"" + storeID + "\"");
            }
            std::ofstream(folder.path / "songs" / (storeID + ".json")) << bundle;
        }
    }
    ScratchFolder folder;
};

WholeGameReport Play(WholeGameOptions options) {
    return WholeGameDriver(std::move(options)).Run();
}

WholeGameOptions With(BotKind bot, ContinueAnswer answer, int runs = 1) {
    WholeGameOptions options;
    options.bot = bot;
    options.continueAnswer = answer;
    options.runs = runs;
    return options;
}

TEST(WholeGameDriver, APerfectRunGoesFromTheSplashThroughTheHomeScreenToTheResultWithStars) {
    const WholeGameReport report = Play(With(BotKind::Perfect, ContinueAnswer::Never));
    ASSERT_EQ(report.failure, Failure::None) << report.error;
    ASSERT_FALSE(report.screens.empty());
    EXPECT_EQ(report.screens.front(), "SplashScreen");
    EXPECT_TRUE(InOrder(report.screens,
                        {"SplashScreen", "HomeUI", "DailyRewardPopUp", "MainGame", "ResultUI"}))
        << ::testing::PrintToString(report.screens);
    // Stars that open a packaged song bring the unlocked-songs popup over the result.
    EXPECT_EQ(report.screens.back(), report.unlocked.empty() ? "ResultUI" : "SongUnlockedPopup");
    ASSERT_EQ(report.runs.size(), 1u);
    const WholeGameRun& run = report.runs.front();
    EXPECT_EQ(run.song, "sample_ode");
    EXPECT_EQ(run.result, "win");
    EXPECT_GT(run.score, 0);
    EXPECT_GE(run.stars, 1);
    EXPECT_EQ(run.continuesUsed, 0);
    // The result screen recorded the run for the player and paid its first best stars.
    EXPECT_EQ(report.totalStars, run.stars);
    EXPECT_EQ(report.diamonds, PackagedConfig().firstDiamon + StarReward(run.stars));
}

TEST(WholeGameDriver, TheSameSeedPlaysTheSameGame) {
    const WholeGameOptions options = With(BotKind::Sloppy, ContinueAnswer::Video, 2);
    const WholeGameReport first = Play(options);
    const WholeGameReport second = Play(options);
    ASSERT_EQ(first.failure, Failure::None) << first.error;
    EXPECT_EQ(first.screens, second.screens);
    ASSERT_EQ(first.runs.size(), second.runs.size());
    for (std::size_t i = 0; i < first.runs.size(); ++i) {
        EXPECT_EQ(first.runs[i].score, second.runs[i].score) << i;
        EXPECT_EQ(first.runs[i].stars, second.runs[i].stars) << i;
        EXPECT_EQ(first.runs[i].result, second.runs[i].result) << i;
    }
    EXPECT_EQ(first.lives, second.lives);
    EXPECT_EQ(first.totalStars, second.totalStars);
}

struct ContinueCase {
    const char* name;
    ContinueAnswer answer;
    bool continues;  // the lost run goes on
    bool pays;       // with diamonds
};

void PrintTo(const ContinueCase& c, std::ostream* out) {
    *out << c.name;
}

class ContinueAnswers : public ::testing::TestWithParam<ContinueCase> {};

// The random bot loses this song early with the first seed.
TEST_P(ContinueAnswers, ALostRunOffersTheContinuePopupAndTheAnswerIsTaken) {
    const ContinueCase& c = GetParam();
    const GameConfigModel config = PackagedConfig();
    const WholeGameReport report = Play(With(BotKind::Random, c.answer));
    ASSERT_EQ(report.failure, Failure::None) << report.error;
    ASSERT_EQ(report.runs.size(), 1u);
    const WholeGameRun& run = report.runs.front();
    EXPECT_EQ(run.result, "gameover");
    EXPECT_GE(Count(report.screens, "ContinuePopup"), 1)
        << ::testing::PrintToString(report.screens);
    EXPECT_TRUE(InOrder(report.screens, {"MainGame", "ContinuePopup", "ResultUI"}));
    if (c.continues) {
        EXPECT_GE(run.continuesUsed, 1);
        EXPECT_LE(run.continuesUsed, config.maxContinuePerGame);
    } else {
        EXPECT_EQ(run.continuesUsed, 0);
        // The run is left only once; the game screen under the popup did not open again.
        EXPECT_EQ(report.screens,
                  (std::vector<std::string>{"SplashScreen", "HomeUI", "DailyRewardPopUp",
                                            "MainGame", "ContinuePopup", "ResultUI"}));
    }
    // The game's own analytics helper reported the run; a video continue sends its pair.
    EXPECT_TRUE(InOrder(report.analytics, {"Start Level", "Song start", "Level Finished"}))
        << ::testing::PrintToString(report.analytics);
    EXPECT_EQ(Count(report.analytics, "Continue Game"), run.continuesUsed);
    const bool video = c.answer == ContinueAnswer::Video;
    EXPECT_EQ(Count(report.analytics, "Reward ad Continue Game"), video ? run.continuesUsed : 0);
    if (video) {
        EXPECT_TRUE(InOrder(report.analytics, {"Continue Game", "Reward ad Continue Game"}));
    }
    const int paid = c.pays ? run.continuesUsed * config.startingPriceToContinue : 0;
    EXPECT_EQ(run.diamondsPaid, paid);
    // The packaged song never runs fast enough for diamond tiles, so the payments and the
    // result's star reward are all.
    EXPECT_EQ(report.diamonds, config.firstDiamon - paid + StarReward(run.stars));
}

INSTANTIATE_TEST_SUITE_P(
    WholeGameDriver, ContinueAnswers,
    ::testing::Values(ContinueCase{"diamonds", ContinueAnswer::Diamonds, true, true},
                      ContinueCase{"video", ContinueAnswer::Video, true, false},
                      ContinueCase{"never", ContinueAnswer::Never, false, false}),
    tests::NamedCase());

TEST(WholeGameDriver, ALostRunIsReplayedFromTheResultScreenWithTheSamePlayer) {
    const GameConfigModel config = PackagedConfig();
    const WholeGameReport one = Play(With(BotKind::Random, ContinueAnswer::Diamonds, 1));
    const WholeGameReport two = Play(With(BotKind::Random, ContinueAnswer::Diamonds, 2));
    ASSERT_EQ(two.failure, Failure::None) << two.error;
    ASSERT_EQ(two.runs.size(), 2u);
    EXPECT_TRUE(InOrder(two.screens,
                        {"SplashScreen", "HomeUI", "MainGame", "ResultUI", "MainGame", "ResultUI"}))
        << ::testing::PrintToString(two.screens);
    EXPECT_EQ(Count(two.screens, "HomeUI"), 1);
    EXPECT_EQ(two.runs[0].result, "gameover");
    EXPECT_EQ(two.runs[1].start, RunStart::Replay);
    EXPECT_EQ(two.runs[1].song, two.runs[0].song);
    // Each run takes a life of the same player, and a run that scored nothing gives it back.
    const int refunded = two.runs[1].score <= 0 ? 1 : 0;
    EXPECT_EQ(two.lives, one.lives - 1 + refunded);
    const int paid = two.runs[0].diamondsPaid + two.runs[1].diamondsPaid;
    EXPECT_EQ(two.diamonds, config.firstDiamon - paid + StarRewards(two.runs));
    EXPECT_LE(paid, config.firstDiamon);
}

struct NextRunCase {
    const char* name;
    BotKind bot;
    const char* rows;  // catalogue rows after the packaged song
    std::vector<std::string> bundles;
    // The runs' songs and how each was started.
    std::vector<std::string> songs;
    std::vector<RunStart> starts;
};

void PrintTo(const NextRunCase& c, std::ostream* out) {
    *out << c.name;
}

class NextRuns : public ::testing::TestWithParam<NextRunCase> {};

// After a win the driver takes the result screen's suggestion when the player can start it.
TEST_P(NextRuns, GoOnFromTheResultScreenToTheSuggestionOrTheSameSong) {
    const NextRunCase& c = GetParam();
    const ExtendedAssets assets(c.rows, c.bundles);
    WholeGameOptions options = With(c.bot, ContinueAnswer::Never, static_cast<int>(c.songs.size()));
    options.assetsDirectory = assets.folder.path.string();
    const WholeGameReport report = Play(options);
    ASSERT_EQ(report.failure, Failure::None) << report.error;
    ASSERT_EQ(report.runs.size(), c.songs.size());
    for (std::size_t i = 0; i < c.songs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(report.runs[i].song, c.songs[i]);
        EXPECT_EQ(report.runs[i].start, c.starts[i]);
    }
    EXPECT_EQ(Count(report.screens, "HomeUI"), 1) << ::testing::PrintToString(report.screens);
    // The simulated player buys nothing: the continues are never taken here either.
    EXPECT_EQ(report.diamonds, PackagedConfig().firstDiamon + StarRewards(report.runs));
}

INSTANTIATE_TEST_SUITE_P(
    WholeGameDriver, NextRuns,
    ::testing::Values(
        // Nothing to buy: the suggestion is the catalogue's last free song.
        NextRunCase{"won runs go to the suggested song",
                    BotKind::Perfect,
                    "2,Encore,Someone,,1,encore,0,0,170,480,1.0,,0\n",
                    {"encore"},
                    {"sample_ode", "encore", "encore"},
                    {RunStart::Home, RunStart::NextSong, RunStart::NextSong}},
        NextRunCase{"a lost run is replayed",
                    BotKind::Random,
                    "2,Encore,Someone,,1,encore,0,0,170,480,1.0,,0\n",
                    {"encore"},
                    {"sample_ode", "sample_ode"},
                    {RunStart::Home, RunStart::Replay}},
        // The cheapest song not bought is suggested, and it must be bought first.
        NextRunCase{"a suggestion to buy is not bought",
                    BotKind::Perfect,
                    "2,Encore,Someone,,1,encore,0,0,170,480,1.0,,0\n"
                    "3,Shop Song,Someone,,1,shop_song,30,-1,170,480,1.0,,0\n",
                    {"encore", "shop_song"},
                    {"sample_ode", "sample_ode"},
                    {RunStart::Home, RunStart::Replay}},
        // A catalogue of one song suggests it again, through the suggestion's row.
        NextRunCase{"the only song",
                    BotKind::Perfect,
                    "",
                    {},
                    {"sample_ode", "sample_ode"},
                    {RunStart::Home, RunStart::NextSong}}),
    tests::NamedCase());

TEST(WholeGameDriver, ASecondGameOnTheSameFolderContinuesThePlayer) {
    ScratchFolder data;
    WholeGameOptions options = With(BotKind::Random, ContinueAnswer::Diamonds);
    options.dataDirectory = data.path.string();
    const WholeGameReport first = Play(options);
    const WholeGameReport second = Play(options);
    ASSERT_EQ(first.failure, Failure::None) << first.error;
    ASSERT_EQ(second.failure, Failure::None) << second.error;
    EXPECT_EQ(second.lives, first.lives - 1);
    EXPECT_GE(second.totalStars, first.totalStars);
    // The first game paid for its continues and left too few for another: the same run
    // in the second game cannot continue, where a fresh player's can.
    ASSERT_GT(first.runs.front().continuesUsed, 0);
    EXPECT_LT(first.diamonds, PackagedConfig().startingPriceToContinue);
    EXPECT_EQ(second.runs.front().continuesUsed, 0);
    EXPECT_EQ(second.diamonds, first.diamonds);
    const WholeGameReport fresh = Play(With(BotKind::Random, ContinueAnswer::Diamonds));
    EXPECT_EQ(fresh.runs.front().continuesUsed, first.runs.front().continuesUsed);
    EXPECT_EQ(fresh.lives, first.lives);
}

TEST(WholeGameDriver, ARunPastItsTimeLimitStopsTheFlowWithTheReason) {
    WholeGameOptions options = With(BotKind::Perfect, ContinueAnswer::Never);
    options.maxRunSeconds = 2.0f;
    const WholeGameReport report = Play(options);
    EXPECT_EQ(report.failure, Failure::Flow);
    EXPECT_EQ(report.error, "the run did not end within 2 s of game time (on top: MainGame)");
    EXPECT_TRUE(report.runs.empty());
    EXPECT_EQ(report.screens.back(), "MainGame");
}

// The packaged catalogue with a song that stars open, one that only diamonds open and an
// opened one that is neither packaged nor downloadable, for the rows a player cannot start
// and for the songs a run unlocks.
// The packaged catalogue suggests its cheapest song to buy, which a new player cannot
// afford: won runs are replayed.
TEST(WholeGameDriver, OnThePackagedCatalogueAWonRunIsReplayed) {
    const WholeGameReport report = Play(With(BotKind::Perfect, ContinueAnswer::Never, 2));
    ASSERT_EQ(report.failure, Failure::None) << report.error;
    ASSERT_EQ(report.runs.size(), 2u);
    EXPECT_EQ(report.runs[0].result, "win");
    EXPECT_EQ(report.runs[1].start, RunStart::Replay);
    EXPECT_EQ(report.runs[1].song, report.runs[0].song);
}

struct CatalogueWithLockedSong : ::testing::Test {
    static constexpr int kStarsToUnlock = 3;

    WholeGameOptions Options(std::string song = {}) {
        WholeGameOptions options;
        options.assetsDirectory = assets.folder.path.string();
        options.song = std::move(song);
        return options;
    }

    ExtendedAssets assets{"2,Second Song,Someone,,1,second_song,0," +
                              std::to_string(kStarsToUnlock) +
                              ",170,480,1.0,,0\n"
                              "3,Bought Song,Someone,,1,bought_song,30,-1,170,480,1.0,,0\n"
                              "4,Missing Song,Someone,,1,missing_song,0,0,170,480,1.0,,0\n",
                          {}};
};

TEST_F(CatalogueWithLockedSong, AStarRunUnlocksTheSongItsStarsOpen) {
    const WholeGameReport report = Play(Options());
    ASSERT_EQ(report.failure, Failure::None) << report.error;
    ASSERT_GE(report.totalStars, kStarsToUnlock);
    EXPECT_EQ(report.unlocked, (std::vector<std::string>{"second_song"}));
    EXPECT_TRUE(InOrder(report.screens, {"ResultUI", "SongUnlockedPopup"}))
        << ::testing::PrintToString(report.screens);
}

TEST_F(CatalogueWithLockedSong, ASongThatCannotBeLoadedStopsTheFlowWithTheGameScreensReason) {
    const WholeGameReport report = Play(Options("missing_song"));
    EXPECT_EQ(report.failure, Failure::Flow);
    EXPECT_EQ(report.error.rfind("the game screen cannot prepare the song \"missing_song\": ", 0),
              0u)
        << report.error;
    EXPECT_TRUE(report.runs.empty());
    EXPECT_EQ(report.screens.back(), "MainGame");
}

struct RefusedSong {
    const char* name;
    const char* song;
    Failure failure;
    const char* says;
};

void PrintTo(const RefusedSong& c, std::ostream* out) {
    *out << c.name;
}

class RefusedSongs : public CatalogueWithLockedSong,
                     public ::testing::WithParamInterface<RefusedSong> {};

TEST_P(RefusedSongs, StopOnTheHomeScreenWithTheReason) {
    const RefusedSong& c = GetParam();
    const WholeGameReport report = Play(Options(c.song));
    EXPECT_EQ(report.failure, c.failure);
    EXPECT_NE(report.error.find(c.says), std::string::npos) << report.error;
    EXPECT_TRUE(report.runs.empty());
    // The day's gift was offered and closed, and nothing opened after it.
    EXPECT_EQ(report.screens,
              (std::vector<std::string>{"SplashScreen", "HomeUI", "DailyRewardPopUp"}));
}

INSTANTIATE_TEST_SUITE_P(
    WholeGameDriver, RefusedSongs,
    ::testing::Values(
        RefusedSong{"unknown", "no_such_song", Failure::UnknownSong, "no song \"no_such_song\""},
        RefusedSong{"locked by stars", "second_song", Failure::LockedSong,
                    "opens at 3 stars and the player has 0"},
        RefusedSong{"bought only", "bought_song", Failure::LockedSong, "must be bought"}),
    tests::NamedCase());

}  // namespace
}  // namespace vandor::keyfall::simulation
